#pragma once

#include "device/DesktopWindow.h"

namespace platform {
class SdlWindow;
}

// The SDL window as the device services see it, so that they can keep it portrait and take it
// to full screen.
class SdlDesktopWindow final : public DesktopWindow {
public:
    explicit SdlDesktopWindow(platform::SdlWindow& window) : window_(window) {}

    int displayHeight() const override;
    Size windowSize() const override;
    bool isFullScreen() const override;
    void SetWindowedResolution(int width, int height) override;
    void SetFullScreen(bool fullScreen) override;

private:
    platform::SdlWindow& window_;
};
