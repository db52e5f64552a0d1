#include "app/AppIcon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "app/CommandLine.h"
#include "app/PngFile.h"
#include "app/support/GameProcess.h"

namespace {

int Alpha(std::uint32_t pixel) {
    return int(pixel >> 24);
}

TEST(AppIcon, IsARoundedSquareWithColouredCells) {
    const engine::Image icon = AppIcon::Draw();
    ASSERT_EQ(icon.width, AppIcon::size);
    ASSERT_EQ(icon.height, AppIcon::size);
    // The rounded corners are see-through, the edges' middles and the centre opaque.
    for (auto [x, y] : {std::pair{0, 0}, {127, 0}, {0, 127}, {127, 127}})
        EXPECT_EQ(Alpha(icon.at(x, y)), 0) << x << "," << y;
    for (auto [x, y] : {std::pair{64, 0}, {0, 64}, {127, 64}, {64, 127}, {64, 64}})
        EXPECT_EQ(Alpha(icon.at(x, y)), 255) << x << "," << y;
    int orange = 0, blue = 0;
    for (std::uint32_t p : icon.pixels) {
        const int r = p & 255, g = (p >> 8) & 255, b = (p >> 16) & 255;
        orange += r > 200 && g > 120 && b < 90;
        blue += b > 200 && r < 100;
    }
    // Four cells of each block, each some 13 x 13 pixels of its own colour.
    EXPECT_GT(orange, 4 * 100);
    EXPECT_GT(blue, 4 * 100);
}

TEST(AppIcon, WritesAPngThatReadsBackTheSame) {
    const auto dir = app_test::TestFolder("icon");
    const std::filesystem::path file = dir / "icons" / "128x128" / "tessilo.png";
    std::ostringstream errors;
    ASSERT_TRUE(AppIcon::Write(file, errors)) << errors.str();
    const auto read = ReadPng(file);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixels, AppIcon::Draw().pixels);

    const std::filesystem::path blocked = dir / "icons" / "128x128" / "tessilo.png" / "x.png";
    std::ostringstream why;
    EXPECT_FALSE(AppIcon::Write(blocked, why));
    EXPECT_FALSE(why.str().empty());
}

TEST(AppIcon, TheCommandLineAsksForTheIconOrTheDataFolder) {
    const CommandLine icon = CommandLine::Parse({"--write-icon", "a/b.png"});
    EXPECT_EQ(icon.action, CommandLine::Action::WriteIcon);
    EXPECT_EQ(icon.iconFile, std::filesystem::path("a/b.png"));
    EXPECT_EQ(CommandLine::Parse({"--write-icon=c.png"}).iconFile, "c.png");
    const CommandLine missing = CommandLine::Parse({"--write-icon"});
    EXPECT_EQ(missing.action, CommandLine::Action::Error);
    EXPECT_NE(missing.error.find("--write-icon needs a file name"), std::string::npos);
    EXPECT_EQ(CommandLine::Parse({"--data-folder"}).action, CommandLine::Action::DataFolder);
    EXPECT_EQ(CommandLine::Parse({"--data-folder=x"}).action, CommandLine::Action::Error);
    EXPECT_NE(CommandLine::HelpText().find("--write-icon FILE"), std::string::npos);
}

}  // namespace
