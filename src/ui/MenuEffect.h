#pragma once

#include "ui/PopupScaleEffect.h"

// The pop-up and go-down animation of a menu panel.
class MenuEffect final : public PopupScaleEffect {};
