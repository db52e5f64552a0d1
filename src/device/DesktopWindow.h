#pragma once

// The game window on a desktop machine, as the device services see it: the platform owns the
// window and lends this to the manager so that it can keep the window in a portrait shape and
// switch it to full screen and back.
class DesktopWindow {
public:
    struct Size {
        int width = 0;
        int height = 0;
    };

    virtual ~DesktopWindow() = default;

    // The current height of the display the window is on, in pixels (0 when unknown).
    virtual int displayHeight() const = 0;
    virtual Size windowSize() const = 0;
    virtual bool isFullScreen() const = 0;
    // Leaves full screen, if need be, and gives the window this size in pixels.
    virtual void SetWindowedResolution(int width, int height) = 0;
    // Full screen on the window's display (the game centred in its portrait shape) or back to
    // the window it was.
    virtual void SetFullScreen(bool fullScreen) = 0;
};
