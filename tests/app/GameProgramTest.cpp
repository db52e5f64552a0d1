/*
 * Runs the whole program inside the test process and checks the JSON summary it prints. RunProgram
 * feeds an argument list through CommandLine::Parse and GameProgram::Run with string streams for
 * output, then parses what was printed; the tests read the exit code, the error text and the
 * boards from the Result. Play is driven by script files written into a test folder, which end the
 * run with their quit. The expected rows and counts hold for the seeds given, since a seed fixes
 * the order of the blocks.
 */
#include "app/GameProgram.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/support/GameProcess.h"
#include "engine/KeyValueStore.h"

namespace {

// The code stays -1 until the run returns, and the summary stays a null JSON value unless the run
// returned 0 and printed something. Assert the code before indexing the summary; on a null value a
// const lookup by key throws instead of failing cleanly.
struct Result {
    int code = -1;
    std::string out, err;
    nlohmann::json summary;
};

// These runs are of the single game; a --scene among `args` comes later and wins.
Result RunProgram(std::vector<std::string_view> args) {
    // The default scene goes in front of the caller's arguments so that theirs can override it.
    // The views are not copies: a temporary such as script.string() lives until the end of the
    // call expression, which covers the whole run.
    args.insert(args.begin(), {"--scene", "ClassicMode"});
    Result r;
    std::ostringstream out, err;
    const CommandLine line = CommandLine::Parse(args);
    // ASSERT_EQ may only be used in a function returning void, so a failed parse is recorded here
    // and the run still goes ahead.
    EXPECT_EQ(line.action, CommandLine::Action::Play) << line.error;
    r.code = GameProgram::Run(line, out, err);
    r.out = out.str();
    r.err = err.str();
    // Output that is not valid JSON makes parse throw, which fails the calling test.
    if (r.code == 0 && !r.out.empty()) r.summary = nlohmann::json::parse(r.out);
    return r;
}

// Sixty frames are enough for the first block to come in but not for it to land: one piece, no
// score, no lines. The two hold slots read -1 while nothing is held.
TEST(GameProgram, HeadlessRunPrintsTheBoards) {
    Result r = RunProgram({"--headless", "--frames", "60", "--seed", "4"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.summary["scene"], "ClassicMode");
    EXPECT_EQ(r.summary["frames"], 60);
    EXPECT_EQ(r.summary["seed"], 4);
    // Asserted, not expected, because the next line indexes the first board.
    ASSERT_EQ(r.summary["boards"].size(), 1u);
    const auto& board = r.summary["boards"][0];
    EXPECT_EQ(board["path"], "/MainBoard/PlayerBoard");
    EXPECT_EQ(board["pieces"], 1);
    EXPECT_EQ(board["score"], 0);
    EXPECT_EQ(board["lines"], 0);
    EXPECT_EQ(board["gameOver"], false);
    EXPECT_EQ(board["next"].size(), 4u);
    EXPECT_EQ(board["hold"], nlohmann::json::array({-1, -1}));
}

// Equal seeds must give equal summaries as a whole, while another seed must give a different queue
// of next blocks.
TEST(GameProgram, TheSameSeedPlaysTheSameGame) {
    // A minute and a half of the speed-0 fall with nobody at the keys, twice per seed.
    const Result a = RunProgram({"--headless", "--seconds", "90", "--seed", "11"});
    const Result b = RunProgram({"--headless", "--seconds", "90", "--seed", "11"});
    const Result c = RunProgram({"--headless", "--seconds", "90", "--seed", "12"});
    ASSERT_EQ(a.code, 0);
    EXPECT_EQ(a.summary, b.summary);
    // Guards the comparison above: with three or more pieces the runs went past the opening block,
    // so later draws and landings are compared too.
    EXPECT_GE(a.summary["boards"][0]["pieces"].get<int>(), 3);
    EXPECT_NE(a.summary["boards"][0]["next"], c.summary["boards"][0]["next"]);
}

// Frame 40 puts the first block on hold, frame 41 fills the bottom row without a gap, and the
// drops at 42 and 100 bring in further blocks. The full row counts as the one line.
TEST(GameProgram, HeadlessScriptDrivesTheBoardAndEnds) {
    const auto dir = app_test::TestFolder("headless-script");
    const auto script =
        app_test::WriteScript(dir, {"40 key 1", "41 test-fill 0 ##########", "42 key Space",
                                    "100 key Space", "130 quit", "500 key Left"});
    const Result r = RunProgram({"--headless", "--seed", "4", "--script", script.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& board = r.summary["boards"][0];
    EXPECT_EQ(r.summary["frames"], 130);  // the quit, not the last line
    EXPECT_EQ(board["lines"], 1);
    EXPECT_EQ(board["score"], 11);
    EXPECT_NE(board["hold"][0], -1);
    EXPECT_EQ(board["pieces"], 4);  // first, the one after the hold, two after the drops
}

// The bottom row of the player's board as the summary draws it.
std::string BottomRow(const Result& r) {
    // Rows are listed from the top, so the last one is the bottom of the board.
    return r.summary["boards"][0]["rows"].back().get<std::string>();
}

// test-fill counts rows from the bottom and the summary lists them from the top, so row n of the
// script comes out as rows[24 - n]: row 0 as rows[24], row 24 as rows[0].
TEST(GameProgram, TheSummaryDrawsTheSettledRowsTopRowFirst) {
    const auto dir = app_test::TestFolder("summary-rows");
    const auto script = app_test::WriteScript(
        dir, {"40 test-fill 0 #.#.#.#.#.", "41 test-fill 24 .........#", "42 quit"});
    const Result r = RunProgram({"--headless", "--seed", "3", "--script", script.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& rows = r.summary["boards"][0]["rows"];
    ASSERT_EQ(rows.size(), 25u);
    EXPECT_EQ(rows[0], ".........#");
    EXPECT_EQ(rows[1], "..........");
    EXPECT_EQ(rows[24], "#.#.#.#.#.");
}

// With seed 3 the first block covers columns 3 to 5. One step puts it on columns 4 to 6, and the
// slide to the wall on 7 to 9. Right is released at frame 60, before the drop at 61, so the hold
// lasts equally long under both control schemes.
TEST(GameProgram, HoldingRightSlidesToTheWallWithTheModernKeysAndStepsOnceWithTheClassicOnes) {
    const auto dir = app_test::TestFolder("held-right");
    // The first block comes in frame 31; Right is held for 20 frames, then the block dropped.
    const auto script =
        app_test::WriteScript(dir, {"40 down Right", "60 up Right", "61 key Space", "90 quit"});
    struct Case {
        const char* controls;
        const char* bottom;
    };
    const Case cases[] = {
        {"classic", "....###..."},
        {"modern", ".......###"},
    };
    // Seed and script are shared, so a different bottom row can only come from the controls.
    for (const Case& c : cases) {
        const Result r = RunProgram(
            {"--headless", "--seed", "3", "--controls", c.controls, "--script", script.string()});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(BottomRow(r), c.bottom) << c.controls;
    }
}

// Two steps take the block from columns 3 to 5 over to 5 to 7, and the turn stands it upright in
// its middle column, 6. After the drop it fills that column in the three bottom rows and leaves
// row 21 empty. The pad has to be attached before its first press, or the script is refused.
TEST(GameProgram, AHeadlessScriptsPadPlaysTheBlockWithTheDPadAndItsButtons) {
    const auto dir = app_test::TestFolder("headless-pad");
    // The first block, three cells across, comes in frame 31: two steps right, a turn, a drop.
    const auto script =
        app_test::WriteScript(dir, {"20 pad attach", "40 pad press Right", "41 pad press Right",
                                    "42 pad press A", "43 pad press Y", "70 quit"});
    const Result r = RunProgram({"--headless", "--seed", "3", "--script", script.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto& rows = r.summary["boards"][0]["rows"];
    for (int row = 22; row < 25; ++row)
        EXPECT_EQ(rows[row], "......#...") << row;
    EXPECT_EQ(rows[21], "..........");
    // A pad that stays plugged in must not pause the game; the unplugging test below covers the
    // other half.
    EXPECT_EQ(r.summary["boards"][0]["paused"], false);
}

// The stick is pushed fully right at frame 40 and centred at frame 60, the same 20 frames as the
// held key, so the same rows are expected. Easing back to 12000 at frame 50 must not count as
// letting go.
TEST(GameProgram, AHeadlessPadsStickHeldSidewaysRepeatsAsAHeldKeyDoes) {
    const auto dir = app_test::TestFolder("headless-stick");
    const auto script = app_test::WriteScript(
        dir, {"20 pad attach", "40 pad axis LEFTX 32767", "50 pad axis LEFTX 12000",
              "60 pad axis LEFTX 0", "61 pad press Y", "90 quit"});
    struct Case {
        const char* controls;
        const char* bottom;
    };
    const Case cases[] = {
        {"classic", "....###..."},  // the held-key test's rows: one step, then ...
        {"modern", ".......###"},   // ... to the wall, the stick in between held all along
    };
    for (const Case& c : cases) {
        const Result r = RunProgram(
            {"--headless", "--seed", "3", "--controls", c.controls, "--script", script.string()});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(BottomRow(r), c.bottom) << c.controls;
    }
}

TEST(GameProgram, UnpluggingAHeadlessScriptsPadPausesTheGame) {
    const auto dir = app_test::TestFolder("headless-unplug");
    // The run without the detach is the control: it shows that the pause comes from the unplugging
    // and not from the attached pad or its held button.
    for (bool unplug : {false, true}) {
        std::vector<std::string> lines = {"20 pad attach", "40 pad down Right", "70 quit"};
        // Appended after the quit line, yet it takes effect: commands run in frame order, so 45
        // comes before 70.
        if (unplug) lines.push_back("45 pad detach");
        const auto script = app_test::WriteScript(dir, lines);
        const Result r = RunProgram({"--headless", "--seed", "3", "--script", script.string()});
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.summary["boards"][0]["paused"], unplug);
    }
}

TEST(GameProgram, CustomKeysComeFromTheStoreOfAnEarlierRun) {
    const auto dir = app_test::TestFolder("custom-keys");
    const auto file = dir / "prefs.sqlite";
    {
        // The inner scope destroys the store before the program opens the same file.
        std::ostringstream messages;
        auto store = engine::OpenSqliteStore(file, messages);
        store->SetInt("Controls", 2);
        store->SetString("ControlsKey-MoveRight-1", "D");
        store->SetString("ControlsKey-HardDrop-2", "S");
        store->Save();
    }
    const auto script = app_test::WriteScript(dir, {"40 key D", "41 key S", "70 quit"});
    const Result r = RunProgram(
        {"--headless", "--seed", "3", "--prefs", file.string(), "--script", script.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // Neither key is set on the command line, so a block moved from column 3 to column 4 and then
    // dropped shows that the stored bindings were read.
    EXPECT_EQ(BottomRow(r), "....###...") << "D moved it one column, S dropped it";
}

// Stored values are not trusted to be in range: a run on this store must end with the same boards
// as one without a store file. The 90 seconds give blocks time to land, so a wrong speed would
// show.
TEST(GameProgram, AStoreWithValuesOutOfRangePlaysWithDefaults) {
    const auto dir = app_test::TestFolder("bad-store");
    const auto file = dir / "prefs.sqlite";
    {
        std::ostringstream messages;
        auto store = engine::OpenSqliteStore(file, messages);
        store->SetInt("GameSpeed", 99);
        store->SetInt("SpecialItemRate", -7);
        store->SetInt("GameLanguage", 42);
        store->SetInt("Initialized", 1);
        store->SetInt("CurrentView-S", 5);
        store->SetInt("Single-UseComplex-S0I0-Score", -100);
        store->Save();
    }
    const Result r =
        RunProgram({"--headless", "--seconds", "90", "--seed", "11", "--prefs", file.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    // Speed 99 reads as speed 0, which falls by itself: as the default store does.
    const Result defaults = RunProgram({"--headless", "--seconds", "90", "--seed", "11"});
    EXPECT_EQ(r.summary["boards"], defaults.summary["boards"]);
}

TEST(GameProgram, ADamagedStoreFileIsSetAsideAndTheGameRuns) {
    const auto dir = app_test::TestFolder("damaged-store");
    const auto file = dir / "prefs.sqlite";
    {
        // The stream has to go out of scope before the run, which flushes the text and closes the
        // file.
        std::ofstream junk(file);
        junk << "this is not a database, just some words that went in the wrong place";
    }
    const Result r = RunProgram({"--headless", "--frames", "40", "--prefs", file.string()});
    // Damaged preferences are no reason to stop, so the code is 0 although the error stream has
    // text. Text there alone does not mean a failed run.
    ASSERT_EQ(r.code, 0);
    EXPECT_FALSE(r.err.empty());  // it says what it did with the file
}

// These command lines all parse; it is GameProgram::Run that turns them down, with code 2, a
// reason on the error stream and nothing on the output.
TEST(GameProgram, BadInputIsRefusedWithAReason) {
    const auto dir = app_test::TestFolder("bad-input");
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const auto badScript = app_test::WriteScript(dir, {"10 key Left", "x quit"});
    const auto empty = app_test::WriteScript(dir, {}, "empty.txt");
    const auto comments = app_test::WriteScript(dir, {"# nothing", "", "  # at all"}, "notes.txt");
    const auto late = app_test::WriteScript(dir, {"10 key Left", "99999999999 quit"}, "late.txt");
    const auto past = app_test::WriteScript(dir, {"10 key Left", "61 quit"}, "past.txt");
    // The limits follow from 30 frames a second: 2 seconds end at frame 60, and a day is 86400 *
    // 30 = 2592000 frames. Frame 61 is therefore one too far for both --frames 60 and --seconds 2.
    const Case cases[] = {
        {{"--headless", "--frames", "5", "--scene", "Nowhere"}, "there is no scene \"Nowhere\""},
        // Every scene the program has, the network ones too.
        {{"--headless", "--frames", "5", "--scene", "Nowhere"},
         "(scenes: MainMenu, ClassicMode, AIBattleMode, Demo, NetworkLobby, NetworkBattle, "
         "ShapeMaker, WindowTest)"},
        {{"--headless", "--script", (dir / "missing.txt").string()}, "cannot read the script"},
        {{"--headless", "--script", badScript.string()}, "line 2:"},
        // Without a command, or a folder, the run would wait for ever.
        {{"--headless", "--script", empty.string()}, "the script holds no command"},
        {{"--headless", "--script", comments.string()}, "the script holds no command"},
        {{"--headless", "--script", dir.string()}, "is a folder"},
        // A script's frames keep within the run: a day without a limit, else the limit.
        {{"--headless", "--script", late.string()},
         "line 2: frame 99999999999 is past the end of the run (frame 2592000)"},
        {{"--headless", "--frames", "60", "--script", past.string()},
         "line 2: frame 61 is past the end of the run (frame 60)"},
        {{"--headless", "--seconds", "2", "--script", past.string()},
         "line 2: frame 61 is past the end of the run (frame 60)"},
    };
    for (const Case& c : cases) {
        // The views point into the strings of the case, which outlive the run.
        std::vector<std::string_view> args(c.args.begin(), c.args.end());
        std::ostringstream out, err;
        const CommandLine line = CommandLine::Parse(args);
        ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
        EXPECT_EQ(GameProgram::Run(line, out, err), 2) << c.error;
        EXPECT_NE(err.str().find(c.error), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
    }
}

// This scene has no player's board, so the list of boards comes out empty.
TEST(GameProgram, WindowTestSceneRunsHeadless) {
    const Result r = RunProgram({"--headless", "--frames", "3", "--scene", "WindowTest"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.summary["scene"], "WindowTest");
    EXPECT_TRUE(r.summary["boards"].empty());
}

TEST(GameProgram, TheMainMenuStaysUntilAButtonIsPressed) {
    const auto dir = app_test::TestFolder("main-menu");
    // The quit is the only command, so no key, click or pad reaches the menu before the run ends.
    const auto script = app_test::WriteScript(dir, {"5 quit"});
    const Result r = RunProgram({"--headless", "--scene", "MainMenu", "--script", script.string()});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.summary["scene"], "MainMenu");
}

}  // namespace
