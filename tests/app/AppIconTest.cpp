/*
 * Checks the drawn program icon, the PNG file it is saved to and the arguments that ask for it.
 * Pictures are judged by alpha at a few fixed points and by counts of orange and blue pixels, so
 * details of the drawing may change without breaking a test. Saving is checked by reading the file
 * back and comparing it with a fresh drawing, and failure is provoked with an impossible path and
 * with /dev/full. The command-line tests only parse, while the /dev/full test also starts the
 * program itself.
 */
#include "app/AppIcon.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "app/PngFile.h"
#include "app/support/GameProcess.h"

namespace {

// Alpha is the top byte of a pixel: 0xff000000 gives 255. The value is unsigned, so the shift
// brings in zeros and the result stays within 0 to 255.
int Alpha(std::uint32_t pixel) {
    return int(pixel >> 24);
}

// The points below are written for an icon 128 pixels wide, where 127 is the last column and row.
// The size is asserted first, so a change of AppIcon::size stops the test before a pixel outside
// the picture is read.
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
        // Red is the lowest byte, then green, then blue: 0xff2090ff is r 255, g 144, b 32 and
        // counts as orange.
        const int r = p & 255, g = (p >> 8) & 255, b = (p >> 16) & 255;
        // A comparison adds 0 or 1. Orange needs blue below 90 and blue needs it above 200, so no
        // pixel is counted for both.
        orange += r > 200 && g > 120 && b < 90;
        blue += b > 200 && r < 100;
    }
    // Four cells of each block, each some 13 x 13 pixels of its own colour.
    EXPECT_GT(orange, 4 * 100);
    // Four cells of 13 x 13 would be 676 pixels; asking for more than 400 leaves room for pixels
    // at the cell edges that miss the colour limits.
    EXPECT_GT(blue, 4 * 100);
}

// The sizes the installer writes: every size a menu, a panel or a software centre asks for.
TEST(AppIcon, EveryMenuSizeShowsBothBlocksInTheirColours) {
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const engine::Image icon = AppIcon::Draw(n);
        ASSERT_EQ(icon.width, n);
        ASSERT_EQ(icon.height, n);
        for (auto [x, y] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}})
            EXPECT_LE(Alpha(icon.at(x, y)), 8) << n << ": " << x << "," << y;  // a shade at 16
        // The sizes in the list are even, so n / 2 is the right or lower of the two middle pixels:
        // 8 of 0 to 15 at size 16.
        for (auto [x, y] : {std::pair{n / 2, 0}, {0, n / 2}, {n - 1, n / 2}, {n / 2, n - 1}})
            EXPECT_EQ(Alpha(icon.at(x, y)), 255) << n << ": " << x << "," << y;
        // Counted afresh for each size, with the same colour limits as for the default icon.
        int orange = 0, blue = 0;
        for (std::uint32_t p : icon.pixels) {
            const int r = p & 255, g = (p >> 8) & 255, b = (p >> 16) & 255;
            orange += r > 200 && g > 120 && b < 90;
            blue += b > 200 && r < 100;
        }
        // At least 2 x 2 pixels of its own colour in each of a block's four cells, however small
        // the cells are.
        EXPECT_GE(orange, 4 * 4) << n;
        // The bound stays at 16 pixels for the large sizes too, so it is tight only where the
        // cells are smallest.
        EXPECT_GE(blue, 4 * 4) << n;
    }
}

// The expected pixels come from a second call of Draw, so the test also relies on the same size
// giving the same picture each time.
TEST(AppIcon, WritesAPngThatReadsBackTheSame) {
    const auto dir = app_test::TestFolder("icon");
    // The test makes neither of these two folders itself; Write has to create them.
    const std::filesystem::path file = dir / "icons" / "128x128" / "tessilo.png";
    std::ostringstream errors;
    ASSERT_TRUE(AppIcon::Write(file, AppIcon::size, errors)) << errors.str();
    const auto read = ReadPng(file);
    // Stops here when the file cannot be read, because the next line dereferences the result.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->pixels, AppIcon::Draw().pixels);
    const std::filesystem::path small = dir / "icons" / "22x22" / "tessilo.png";
    ASSERT_TRUE(AppIcon::Write(small, 22, errors)) << errors.str();
    const auto readSmall = ReadPng(small);
    ASSERT_TRUE(readSmall);
    EXPECT_EQ(readSmall->width, 22);
    EXPECT_EQ(readSmall->pixels, AppIcon::Draw(22).pixels);

    // This path goes through the PNG written above as if it were a folder, so it can only fail
    // while that file exists. Write must report this by returning false with a reason in the
    // stream.
    const std::filesystem::path blocked = dir / "icons" / "128x128" / "tessilo.png" / "x.png";
    std::ostringstream why;
    EXPECT_FALSE(AppIcon::Write(blocked, AppIcon::size, why));
    EXPECT_FALSE(why.str().empty());
}

// A disk that is full takes the file and refuses its bytes: the write must still fail, and the
// installer that runs the program must learn of it.
TEST(AppIcon, AWriteThatFailsSaysSoAndTheProgramEndsWithAnError) {
    // Linux offers this device: opening it works, and writing to it reports a full disk. Systems
    // without it skip the test.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
    std::ostringstream why;
    EXPECT_FALSE(AppIcon::Write("/dev/full", AppIcon::size, why));
    EXPECT_NE(why.str().find("could not be written"), std::string::npos) << why.str();
    const auto dir = app_test::TestFolder("icon-full");
    // A small picture can fit into a write buffer and fail only when that is flushed, while a
    // large one can fail during the writing. Both must end in an error.
    for (const char* size : {"16", "512"}) {
        const app_test::GameRun run =
            app_test::RunGame({"--write-icon", "/dev/full", "--icon-size", size}, dir);
        EXPECT_NE(run.exitCode, 0) << size;
        // The message has to name the file, so that whoever called the program can tell which
        // write failed.
        EXPECT_NE(run.err.find("/dev/full"), std::string::npos) << size << ": " << run.err;
    }
}

TEST(AppIcon, TheCommandLineAsksForTheIconOrTheDataFolder) {
    const CommandLine icon = CommandLine::Parse({"--write-icon", "a/b.png"});
    EXPECT_EQ(icon.action, CommandLine::Action::WriteIcon);
    EXPECT_EQ(icon.iconFile, std::filesystem::path("a/b.png"));
    EXPECT_EQ(CommandLine::Parse({"--write-icon=c.png"}).iconFile, "c.png");
    const CommandLine missing = CommandLine::Parse({"--write-icon"});
    EXPECT_EQ(missing.action, CommandLine::Action::Error);
    // find returns npos when the text is absent, so "not equal to npos" means that the message
    // contains it.
    EXPECT_NE(missing.error.find("--write-icon needs a file name"), std::string::npos);
    EXPECT_EQ(CommandLine::Parse({"--data-folder"}).action, CommandLine::Action::DataFolder);
    EXPECT_EQ(CommandLine::Parse({"--data-folder=x"}).action, CommandLine::Action::Error);
    EXPECT_NE(CommandLine::HelpText().find("--write-icon FILE"), std::string::npos);
}

TEST(AppIcon, TheCommandLineTakesTheIconSizeOnlyWithTheIcon) {
    // In the accepted cases size is what Parse must store, and nullopt means that no size was
    // given. In the refused cases it is not compared.
    struct Case {
        std::vector<std::string_view> args;
        std::optional<int> size;
        const char* error;  // part of the message; empty: accepted
    };
    // The limits are tried from both sides: 16 and 1024 pass, 15 and 1025 do not. The size may
    // stand before or after --write-icon, so the check that they go together must wait until the
    // whole line is read.
    const Case cases[] = {
        {{"--write-icon", "a.png"}, std::nullopt, ""},
        {{"--write-icon", "a.png", "--icon-size", "48"}, 48, ""},
        {{"--icon-size=16", "--write-icon=a.png"}, 16, ""},
        {{"--write-icon", "a.png", "--icon-size", "1024"}, 1024, ""},
        // Game options beside the icon change nothing.
        {{"--headless", "--write-icon", "a.png", "--icon-size", "22"}, 22, ""},
        {{"--write-icon", "a.png", "--icon-size", "15"},
         std::nullopt,
         "from 16 to 1024, not \"15\""},
        {{"--write-icon", "a.png", "--icon-size", "1025"}, std::nullopt, "from 16 to 1024"},
        {{"--write-icon", "a.png", "--icon-size", "4x"}, std::nullopt, "not \"4x\""},
        {{"--write-icon", "a.png", "--icon-size"}, std::nullopt, "--icon-size needs"},
        {{"--icon-size", "64"}, std::nullopt, "--icon-size goes with --write-icon"},
        {{"--scene", "Demo", "--icon-size", "64"}, std::nullopt, "goes with --write-icon"},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Joined only to show the failing line in the test output.
        for (auto a : c.args)
            shown += std::string(a) + " ";
        const CommandLine line = CommandLine::Parse(c.args);
        if (*c.error == '\0') {
            EXPECT_EQ(line.action, CommandLine::Action::WriteIcon) << shown << line.error;
            EXPECT_EQ(line.iconFile, "a.png") << shown;
            EXPECT_EQ(line.iconSize, c.size) << shown;
        } else {
            EXPECT_EQ(line.action, CommandLine::Action::Error) << shown;
            EXPECT_NE(line.error.find(c.error), std::string::npos) << shown << ": " << line.error;
        }
    }
    EXPECT_NE(CommandLine::HelpText().find("--icon-size N"), std::string::npos);
}

}  // namespace
