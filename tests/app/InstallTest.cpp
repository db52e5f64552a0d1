// `cmake --install` of this build into a folder of its own: the program, its data, the menu entry,
// the metainfo and the icons in their places, and the installed program finds its data without
// being told.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <regex>
#include <string>

#include "app/AppIcon.h"
#include "app/PngFile.h"
#include "app/support/GameProcess.h"

namespace {

namespace fs = std::filesystem;

// The menu entry, the metainfo and the icons are all named after it.
constexpr const char* kAppId = "io.github.tessilo.Tessilo";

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

std::string Output(const fs::path& dir) {
    return app_test::ReadFile(dir / "out.txt") + app_test::ReadFile(dir / "err.txt");
}

fs::path FirstLine(const fs::path& file) {
    const std::string text = app_test::ReadFile(file);
    return text.substr(0, text.find('\n'));
}

// Installs this build under `prefix`.
::testing::AssertionResult Installed(const fs::path& dir, const fs::path& prefix) {
    const fs::path build = fs::path(TESSILO_BINARY).parent_path();
    if (Shell("cmake --install " + Quote(build) + " --prefix " + Quote(prefix), dir) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << Output(dir);
}

fs::path MenuEntry(const fs::path& prefix) {
    return prefix / "share/applications" / (std::string(kAppId) + ".desktop");
}

fs::path Metainfo(const fs::path& prefix) {
    return prefix / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml");
}

TEST(Install, PutsTheProgramItsDataMenuEntryAndIconsInPlace) {
    const fs::path dir = app_test::TestFolder("install");
    const fs::path prefix = dir / "prefix";
    ASSERT_TRUE(Installed(dir, prefix));

    const fs::path program = prefix / "bin" / "tessilo";
    EXPECT_TRUE(fs::is_regular_file(program));
    EXPECT_NE(fs::status(program).permissions() & fs::perms::owner_exec, fs::perms::none);
    for (const char* table : {"English", "Chinese-T", "Chinese-S"}) {
        EXPECT_TRUE(fs::is_regular_file(prefix / "share/tessilo/assets/lang" /
                                        (std::string(table) + ".json")))
            << table;
    }
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/tessilo/assets/config/device.json"));
    // The web page that a host serves to phones, once it is built (scripts/test builds it).
    if (fs::is_regular_file(fs::path(TESSILO_SOURCE_WEB_SITE) / "index.html")) {
        for (const char* file : {"index.html", "tessilo.js", "tessilo.wasm", "page.js"})
            EXPECT_TRUE(fs::is_regular_file(prefix / "share/tessilo/web" / file)) << file;
    }

    const std::string entry = app_test::ReadFile(MenuEntry(prefix));
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u);
    const std::string iconLine = "\nIcon=" + std::string(kAppId) + "\n";
    for (const std::string& line :
         {std::string("\nType=Application\n"), std::string("\nExec=tessilo\n"), iconLine,
          std::string("\nName=Tessilo\n"), std::string("\nCategories=Game;")})
        EXPECT_NE(entry.find(line), std::string::npos) << line;

    // Every size a desktop's menus, panels and software centres ask for, each drawn at its size
    // rather than scaled from another.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string folder = std::to_string(size) + "x" + std::to_string(size);
        const auto icon = ReadPng(prefix / "share/icons/hicolor" / folder / "apps" /
                                  (std::string(kAppId) + ".png"));
        ASSERT_TRUE(icon) << folder;
        EXPECT_EQ(icon->width, size) << folder;
        EXPECT_EQ(icon->height, size) << folder;
        EXPECT_EQ(icon->pixels, AppIcon::Draw(size).pixels) << folder;
    }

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

TEST(Install, TheMetainfoNamesTheMenuEntryTheVersionAndWhatThePlayerNeeds) {
    const fs::path dir = app_test::TestFolder("install-metainfo");
    const fs::path prefix = dir / "prefix";
    ASSERT_TRUE(Installed(dir, prefix));
    const std::string xml = app_test::ReadFile(Metainfo(prefix));
    ASSERT_FALSE(xml.empty()) << Metainfo(prefix);

    EXPECT_NE(xml.find("<id>" + std::string(kAppId) + "</id>"), std::string::npos);
    std::smatch match;
    ASSERT_TRUE(std::regex_search(
        xml, match, std::regex(R"(<launchable type="desktop-id">([^<]+)</launchable>)")));
    EXPECT_TRUE(fs::is_regular_file(prefix / "share/applications" / match[1].str())) << match[1];
    EXPECT_NE(xml.find("<binary>tessilo</binary>"), std::string::npos);
    EXPECT_NE(xml.find("<content_rating type=\"oars-1.1\""), std::string::npos);
    for (const char* control : {"keyboard", "pointing", "touch", "gamepad"}) {
        EXPECT_NE(xml.find("<control>" + std::string(control) + "</control>"), std::string::npos)
            << control;
    }

    // The newest release is the installed program's version, and the changelog has its entry.
    ASSERT_EQ(Shell(Quote(prefix / "bin/tessilo") + " --version", dir), 0);
    const std::string shown = FirstLine(dir / "out.txt").string();
    ASSERT_EQ(shown.rfind("tessilo ", 0), 0u) << shown;
    const std::string version = shown.substr(std::string("tessilo ").size());
    ASSERT_TRUE(std::regex_search(xml, match, std::regex(R"re(<release version="([^"]+)")re")));
    EXPECT_EQ(match[1].str(), version);
    const std::string changelog = app_test::ReadFile(TESSILO_TEST_SOURCE_DIR "/CHANGELOG.md");
    EXPECT_NE(changelog.find("\n## [" + version + "] - "), std::string::npos) << version;

    // Each screenshot is a file of packaging/screenshots/ with the size the metainfo gives it.
    const std::regex image(
        R"re(<image type="source" width="(\d+)" height="(\d+)">[^<]*/packaging/screenshots/([^<]+)</image>)re");
    int screenshots = 0;
    for (std::sregex_iterator i(xml.begin(), xml.end(), image), end; i != end; ++i) {
        const fs::path file =
            fs::path(TESSILO_TEST_SOURCE_DIR) / "packaging/screenshots" / (*i)[3].str();
        const auto picture = ReadPng(file);
        ASSERT_TRUE(picture) << file;
        EXPECT_EQ(picture->width, std::stoi((*i)[1])) << file;
        EXPECT_EQ(picture->height, std::stoi((*i)[2])) << file;
        ++screenshots;
    }
    // ... and none points anywhere else.
    const std::regex anyImage("<image");
    const auto images = std::distance(std::sregex_iterator(xml.begin(), xml.end(), anyImage),
                                      std::sregex_iterator());
    EXPECT_GT(screenshots, 0);
    EXPECT_EQ(screenshots, images);
}

// appstreamcli without the network (it never fetches the screenshots), strict: a warning or a
// hint fails too.
TEST(Install, TheMenuEntryAndTheMetainfoPassTheirValidators) {
    const fs::path dir = app_test::TestFolder("install-validate");
    const fs::path prefix = dir / "prefix";
    ASSERT_TRUE(Installed(dir, prefix));
    EXPECT_EQ(Shell("desktop-file-validate " + Quote(MenuEntry(prefix)), dir), 0)
        << Output(dir) << "(desktop-file-validate is in desktop-file-utils; see scripts/setup)";
    EXPECT_EQ(Output(dir), "");  // not even a hint
    EXPECT_EQ(Shell("appstreamcli validate --no-net --strict " + Quote(Metainfo(prefix)), dir), 0)
        << Output(dir) << "(appstreamcli is in appstream; see scripts/setup)";
}

TEST(Install, TheBuiltProgramFindsTheSourceData) {
    const fs::path dir = app_test::TestFolder("build-tree-data");
    ASSERT_EQ(Shell(Quote(TESSILO_BINARY) + " --data-folder", dir), 0);
    EXPECT_EQ(fs::weakly_canonical(FirstLine(dir / "out.txt")),
              fs::weakly_canonical(TESSILO_TEST_SOURCE_DIR "/assets"));
}

}  // namespace
