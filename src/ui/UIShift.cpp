#include "ui/UIShift.h"

#include "engine/Engine.h"
#include "engine/Node.h"
#include "ui/ScreenAnchor.h"

void UIShift::Start() {
    // A screen whose safe area does not start at the bottom edge has something there (a gesture
    // bar, a cut-out) that the element must clear.
    const bool cutBottom = engine().screen().safeArea.y != 0;
    if (!cutBottom && !isTest) return;
    if (auto* anchor = node().GetComponent<ScreenAnchor>()) anchor->pixelOffset = shift;
}
