#pragma once

#include <string>

// The device model name as this platform reports it: on Linux the DMI product name, else the
// host name, else "Linux". It names this device in the battle list and the game room.
std::string DeviceModelName();
