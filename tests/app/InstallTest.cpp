// `cmake --install` of this build into a folder of its own: the program, its data, the menu entry
// and the icon in their places, and the installed program finds its data without being told.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/PngFile.h"
#include "app/support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const fs::path& p) {
    return "'" + p.string() + "'";
}

// Runs a shell command with the game's data folder unset, from a folder far from the build.
int Shell(const std::string& command, const fs::path& dir) {
    const std::string line = "cd " + Quote(dir) + " && env -u TESSILO_ASSETS " + command + " >" +
                             Quote(dir / "out.txt") + " 2>" + Quote(dir / "err.txt");
    const int status = std::system(line.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

fs::path FirstLine(const fs::path& file) {
    const std::string text = app_test::ReadFile(file);
    return text.substr(0, text.find('\n'));
}

TEST(Install, PutsTheProgramItsDataMenuEntryAndIconInPlace) {
    const fs::path build = fs::path(TESSILO_BINARY).parent_path();
    const fs::path dir = app_test::TestFolder("install");
    const fs::path prefix = dir / "prefix";
    ASSERT_EQ(Shell("cmake --install " + Quote(build) + " --prefix " + Quote(prefix), dir), 0)
        << app_test::ReadFile(dir / "out.txt") << app_test::ReadFile(dir / "err.txt");

    const fs::path program = prefix / "bin" / "tessilo";
    EXPECT_TRUE(fs::is_regular_file(program));
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
    for (const char* table : {"English", "Chinese-T", "Chinese-S"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / "share/tessilo/assets/lang" /
                                        (std::string(table) + ".json")))
            << table;
    }
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/tessilo/assets/config/device.json"));

    const std::string entry = app_test::ReadFile(prefix / "share/applications/tessilo.desktop");
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    for (const char* line : {"\nType=Application\n", "\nExec=tessilo\n", "\nIcon=tessilo\n",
                             "\nName=Tessilo\n", "\nCategories=Game;"})
        EXPECT_NE(entry.find(line), std::string::npos) << line;
    const auto icon = ReadPng(prefix / "share/icons/hicolor/128x128/apps/tessilo.png");
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 128);
    EXPECT_EQ(icon->height, 128);

    // Run from the installed place: its data is the installed copy.
    ASSERT_EQ(Shell(Quote(program) + " --data-folder", dir), 0);
    EXPECT_EQ(fs::weakly_canonical(FirstLine(dir / "out.txt")),
              fs::weakly_canonical(prefix / "share/tessilo/assets"));
    ASSERT_EQ(Shell(Quote(program) + " --headless --frames 20", dir), 0)
        << app_test::ReadFile(dir / "err.txt");
    const std::string summary = app_test::ReadFile(dir / "out.txt");
    EXPECT_NE(summary.find("\"scene\": \"MainMenu\""), std::string::npos) << summary;
    EXPECT_NE(summary.find("\"frames\": 20"), std::string::npos) << summary;
}

TEST(Install, TheBuiltProgramFindsTheSourceData) {
    const fs::path dir = app_test::TestFolder("build-tree-data");
    ASSERT_EQ(Shell(Quote(TESSILO_BINARY) + " --data-folder", dir), 0);
    EXPECT_EQ(fs::weakly_canonical(FirstLine(dir / "out.txt")),
              fs::weakly_canonical(TESSILO_TEST_SOURCE_DIR "/assets"));
}

}  // namespace
