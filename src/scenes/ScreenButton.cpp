/*
 * Counts the touch before calling the handler, and counts it without one too.
 */
#include "scenes/ScreenButton.h"

void ScreenButton::OnScreenTouched() {
    ++clicks;
    if (onClick) onClick();
}
