/*
 * Checks where the user's configuration folder lies for different values of XDG_CONFIG_HOME and
 * HOME.
 */
#include "engine/Assets.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/support/ScopedEnvironment.h"

namespace {

namespace fs = std::filesystem;
using engine_test::ScopedEnvironment;

TEST(UserConfigFolderTest, FollowsXdgConfigHomeElseHome) {
    struct Case {
        const char* xdgConfigHome;
        const char* expected;
    };
    const Case cases[] = {
        {"/config/xdg", "/config/xdg/tessilo"},
        {nullptr, "/home/player/.config/tessilo"},
        {"", "/home/player/.config/tessilo"},
        {"relative/config", "/home/player/.config/tessilo"},
    };
    const ScopedEnvironment home("HOME", "/home/player");
    for (const Case& c : cases) {
        // Built anew for each case, while HOME stays the same throughout. A relative path is not
        // accepted and falls back to HOME.
        const ScopedEnvironment xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        EXPECT_EQ(engine::UserConfigFolder(), fs::path(c.expected))
            << "XDG_CONFIG_HOME=" << (c.xdgConfigHome != nullptr ? c.xdgConfigHome : "(unset)");
    }
}

TEST(UserConfigFolderTest, WithoutHomeUsesTheAccountsHomeFolder) {
    // Both variables must be unset, since either would decide the folder. The account's home
    // differs between machines, so only the shape of the path is checked: absolute and ending in
    // .config/tessilo.
    const ScopedEnvironment xdg("XDG_CONFIG_HOME", nullptr);
    const ScopedEnvironment home("HOME", nullptr);
    const fs::path folder = engine::UserConfigFolder();
    EXPECT_TRUE(folder.is_absolute()) << folder;
    EXPECT_EQ(folder.filename(), "tessilo");
    EXPECT_EQ(folder.parent_path().filename(), ".config");
}

}  // namespace
