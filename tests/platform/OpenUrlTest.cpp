#include "platform/sdl/OpenUrl.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Real addresses are never opened by tests: only the refusal is checked.
TEST(OpenUrl, EmptyAddressOpensNothingAndSaysSo) {
    std::ostringstream log;
    EXPECT_FALSE(platform::OpenUrl("", log));
    EXPECT_EQ(log.str(), "tessilo: there is no address to open\n");
}

}  // namespace
