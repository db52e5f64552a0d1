/*
 * Hands each call on to the SDL window it refers to, which must outlive it, and keeps no state of
 * its own.
 */
#include "app/SdlDesktopWindow.h"

#include <SDL.h>

#include "platform/sdl/SdlWindow.h"

int SdlDesktopWindow::displayHeight() const {
    auto size = window_.displaySize();
    // 0 stands for a display size that could not be had.
    return size ? size->second : 0;
}

DesktopWindow::Size SdlDesktopWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.window(), &w, &h);
    return {w, h};
}

bool SdlDesktopWindow::isFullScreen() const {
    return window_.isFullScreen();
}

void SdlDesktopWindow::SetWindowedResolution(int width, int height) {
    window_.Resize(width, height);  // out of full screen first
}

void SdlDesktopWindow::SetFullScreen(bool fullScreen) {
    window_.SetFullScreen(fullScreen);
}
