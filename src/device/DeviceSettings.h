#pragma once

#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "device/AndroidBridge.h"
#include "device/DeviceConfig.h"
#include "device/DeviceInterface.h"

class DesktopWindow;

// What the program lends the device services. Register it with the engine
// (engine.SetShared<DeviceSettings>(&settings)) before the device manager is first asked for,
// and keep it alive as long as the engine; without it the manager runs headless: nothing to
// open pages with (they are kept), no window, every font available, the network check of this
// machine's interfaces and the language of the environment.
struct DeviceSettings {
    // Empty: <assets>/config/device.json.
    std::filesystem::path configFile;
    // The system's locale ("zh_TW.UTF-8"); unset: LC_ALL, LC_MESSAGES, then LANG.
    std::optional<std::string> systemLocale;
    // Opens an address in the user's browser (the platform's OpenUrl); answers whether the
    // system took it.
    std::function<bool(std::string_view address)> openAddress;
    // The desktop window; null on phones and headless.
    DesktopWindow* window = nullptr;
    // Whether a font family can be loaded; unset: every family can.
    std::function<bool(std::string_view family)> loadFont;
    // Whether any network is reachable; unset: whether a network interface other than
    // loopback is up with an address. Neither sends anything.
    std::function<bool()> networkReachable;
    std::function<void(int framesPerSecond)> setTargetFrameRate;
    // Whether the device can play over the local network (UDP); a browser cannot, and its LAN
    // battle button says so instead.
    bool localNetwork = true;
    // A page served by a host of the battle: that host's WebSocket link ("ws://HOST:PORT/link"),
    // which its battle button joins instead; "" while not known or when no host served it.
    std::function<std::string()> hostLink;
    // true: the screen stays awake; false: it sleeps as the system is set to.
    std::function<void(bool keptAwake)> setScreenKeptAwake;
    // The device implementation; unset: DeviceDesktop (DeviceDummy in an Android build that
    // has no plug-in bridge). The Android program makes Device_Android here.
    std::function<std::unique_ptr<DeviceInterface>(const DeviceConfig& config, std::ostream& log)>
        makeDevice;
    // The bridge to the consent plug-in; unset: a stand-in that reports it not initialised.
    std::function<std::unique_ptr<AndroidBridge>()> makeConsentBridge;
};
