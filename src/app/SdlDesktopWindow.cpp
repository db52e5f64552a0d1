#include "app/SdlDesktopWindow.h"

#include <SDL.h>

#include "platform/sdl/SdlWindow.h"

int SdlDesktopWindow::displayHeight() const {
    auto size = window_.displaySize();
    return size ? size->second : 0;
}

DesktopWindow::Size SdlDesktopWindow::windowSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_.window(), &w, &h);
    return {w, h};
}

bool SdlDesktopWindow::isFullScreen() const {
    return (SDL_GetWindowFlags(window_.window()) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlDesktopWindow::SetWindowedResolution(int width, int height) {
    if (isFullScreen()) SDL_SetWindowFullscreen(window_.window(), 0);
    window_.Resize(width, height);
}
