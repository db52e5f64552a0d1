#pragma once

#include "tools/CameraCapture.h"

// The camera capture under the name the icon pictures were first made with.
class CameraImage final : public CameraCapture {};
