#pragma once

#include "tools/CameraCapture.h"

// The camera capture under the name the store pictures are made with.
class CameraSnapshot final : public CameraCapture {};
