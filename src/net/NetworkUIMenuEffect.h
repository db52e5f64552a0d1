#pragma once

#include "ui/PopupScaleEffect.h"

// The scale effect of one network screen: the same pop-up and go-down as a menu panel.
class NetworkUIMenuEffect final : public PopupScaleEffect {};
