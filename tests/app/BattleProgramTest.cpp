// The tessilo program's battle options: two computer levels against each other headless, to the
// end of the match, and the demonstration.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "app/GameProgram.h"

namespace {

struct Result {
    int code = -1;
    std::string out, err;
    nlohmann::json summary;
};

Result RunProgram(const std::vector<std::string_view>& args) {
    Result r;
    std::ostringstream out, err;
    const CommandLine line = CommandLine::Parse(args);
    EXPECT_EQ(line.action, CommandLine::Action::Play) << line.error;
    r.code = GameProgram::Run(line, out, err);
    r.out = out.str();
    r.err = err.str();
    if (r.code == 0 && !r.out.empty()) r.summary = nlohmann::json::parse(r.out);
    return r;
}

struct Parsed {
    std::vector<std::string_view> args;
    std::optional<int> autoplay, aiLevel;
    bool untilOver;
    const char* error;  // a part of the message, or nullptr when the line is good
};

TEST(BattleCommandLine, LevelsAndTheEndOfTheMatch) {
    const Parsed cases[] = {
        {{"--headless", "--until-over"}, std::nullopt, std::nullopt, true, nullptr},
        {{"--autoplay", "0", "--ai-level=7"}, 0, 7, false, nullptr},
        {{"--autoplay=5", "--headless", "--seconds", "10"}, 5, std::nullopt, false, nullptr},
        {{"--autoplay", "8"}, {}, {}, false, "--autoplay needs a computer level from 0 to 7"},
        {{"--ai-level", "-1"}, {}, {}, false, "--ai-level needs a computer level from 0 to 7"},
        {{"--ai-level", "2x"}, {}, {}, false, "not \"2x\""},
        {{"--autoplay"}, {}, {}, false, "--autoplay needs a computer level"},
        {{"--until-over=yes"}, {}, {}, false, "--until-over takes no value"},
        {{"--headless", "--autoplay", "3"}, {}, {}, false, "--headless needs --frames"},
    };
    for (const Parsed& c : cases) {
        std::string joined;
        for (auto a : c.args)
            joined += std::string(a) + " ";
        SCOPED_TRACE(joined);
        const CommandLine line = CommandLine::Parse(c.args);
        if (c.error) {
            EXPECT_EQ(line.action, CommandLine::Action::Error);
            EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
            continue;
        }
        ASSERT_EQ(line.action, CommandLine::Action::Play) << line.error;
        EXPECT_EQ(line.autoplay, c.autoplay);
        EXPECT_EQ(line.aiLevel, c.aiLevel);
        EXPECT_EQ(line.untilOver, c.untilOver);
    }
    const std::string help = CommandLine::HelpText();
    for (const char* option : {"--autoplay LEVEL", "--ai-level LEVEL", "--until-over", "Demo"})
        EXPECT_NE(help.find(option), std::string::npos) << option;
}

// The board of a summary by its path.
const nlohmann::json& Board(const nlohmann::json& summary, const std::string& path) {
    for (const auto& board : summary["boards"]) {
        if (board["path"] == path) return board;
    }
    static const nlohmann::json none;
    ADD_FAILURE() << "no board " << path;
    return none;
}

TEST(BattleProgram, TwoComputerLevelsPlayEachOtherToTheEnd) {
    // A fast computer on the player's board against a slow one: the slow one loses.
    const Result r =
        RunProgram({"--headless", "--scene", "AIBattleMode", "--autoplay", "5", "--ai-level", "6",
                    "--until-over", "--seconds", "3000", "--seed", "21"});
    ASSERT_EQ(r.code, 0) << r.err;
    const nlohmann::json& s = r.summary;
    EXPECT_EQ(s["scene"], "AIBattleMode");
    EXPECT_EQ(s["over"], true);
    EXPECT_EQ(s["winner"], "/MainBoard/PlayerBoard");
    EXPECT_LT(s["seconds"].get<double>(), 3000);  // ended by the match, not by the cap
    ASSERT_EQ(s["boards"].size(), 2u);
    const auto& player = Board(s, "/MainBoard/PlayerBoard");
    const auto& other = Board(s, "/OtherBoard/OtherBoard");
    EXPECT_EQ(player["gameOver"], false);
    EXPECT_EQ(other["gameOver"], true);
    EXPECT_GT(player["pieces"].get<int>(), other["pieces"].get<int>());
    EXPECT_GT(player["lines"].get<int>(), 0);
    EXPECT_GT(other["pieces"].get<int>(), 5);
    // The level decides: the same match with the levels swapped goes the other way.
    const Result swapped =
        RunProgram({"--headless", "--scene", "AIBattleMode", "--autoplay", "6", "--ai-level", "5",
                    "--until-over", "--seconds", "3000", "--seed", "21"});
    ASSERT_EQ(swapped.code, 0) << swapped.err;
    EXPECT_EQ(swapped.summary["winner"], "/OtherBoard/OtherBoard");
}

TEST(BattleProgram, WithoutTheEndOfTheMatchTheCapEndsTheRun) {
    const Result r = RunProgram({"--headless", "--scene", "AIBattleMode", "--autoplay", "3",
                                 "--seconds", "20", "--seed", "5"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.summary["frames"], 600);
    EXPECT_EQ(r.summary["over"], false);
    EXPECT_TRUE(r.summary["winner"].is_null());
    // Both computers play: the stored level (0) on the computer's board, 3 on the player's.
    EXPECT_GT(Board(r.summary, "/MainBoard/PlayerBoard")["pieces"].get<int>(), 3);
    EXPECT_GT(Board(r.summary, "/OtherBoard/OtherBoard")["pieces"].get<int>(), 3);
}

TEST(BattleProgram, WithoutAutoplayThePlayersBoardWaitsForThePlayer) {
    const Result r = RunProgram({"--headless", "--scene", "AIBattleMode", "--seconds", "30",
                                 "--seed", "5", "--ai-level", "5"});
    ASSERT_EQ(r.code, 0) << r.err;
    // Nobody at the keys: only gravity moves the player's blocks, at over a second a row.
    EXPECT_LE(Board(r.summary, "/MainBoard/PlayerBoard")["pieces"].get<int>(), 2);
    EXPECT_GT(Board(r.summary, "/OtherBoard/OtherBoard")["pieces"].get<int>(), 20);
}

TEST(BattleProgram, TheDemonstrationPlaysByItselfAndReportsNoResult) {
    const Result r = RunProgram({"--headless", "--scene", "Demo", "--seconds", "60", "--seed", "3",
                                 "--autoplay", "0", "--ai-level", "6"});
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_EQ(r.summary["boards"].size(), 1u);
    const auto& board = r.summary["boards"][0];
    EXPECT_EQ(board["path"], "/MainBoard/PlayerBoard");
    // At a tick a frame, whatever levels the command line names.
    EXPECT_GT(board["pieces"].get<int>(), 40);
    EXPECT_GT(board["lines"].get<int>(), 10);
    EXPECT_EQ(r.summary["over"], false);
    EXPECT_TRUE(r.summary["winner"].is_null());
}

TEST(BattleProgram, UnknownScenesListTheBattleScenes) {
    std::ostringstream out, err;
    const CommandLine line =
        CommandLine::Parse({"--headless", "--scene", "Nowhere", "--frames", "1"});
    EXPECT_EQ(GameProgram::Run(line, out, err), 2);
    EXPECT_NE(err.str().find("AIBattleMode, Demo"), std::string::npos) << err.str();
}

}  // namespace
