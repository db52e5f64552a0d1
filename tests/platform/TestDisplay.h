#pragma once

#include <string>

namespace platform_test {

// An X display for the window tests. With Xvfb installed the tests start their own, on a display
// number that Xvfb picks itself (-displayfd), so that parallel test runs never collide and no
// window opens on a developer's desktop; it ends with the test program (and with it, should the
// program die). Without Xvfb, an existing DISPLAY is used.
//
// Also points SDL at X11 and at the dummy sound driver.
class TestDisplay final {
public:
    // True when a display is there; otherwise `reason` says why not and whether to skip
    // (no Xvfb and no DISPLAY) or to fail (Xvfb would not start).
    static bool Ensure(std::string& reason, bool& skip);
};

}  // namespace platform_test

// Skips the test when there is no way to show a window, fails it when there should have been.
#define REQUIRE_TEST_DISPLAY()                                                     \
    do {                                                                           \
        std::string displayReason_;                                                \
        bool displaySkip_ = false;                                                 \
        if (!::platform_test::TestDisplay::Ensure(displayReason_, displaySkip_)) { \
            if (displaySkip_) GTEST_SKIP() << displayReason_;                      \
            FAIL() << displayReason_;                                              \
        }                                                                          \
    } while (false)
