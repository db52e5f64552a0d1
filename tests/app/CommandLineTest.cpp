#include "app/CommandLine.h"

#include <gtest/gtest.h>

namespace {

using Action = CommandLine::Action;

TEST(CommandLine, Cases) {
    struct Case {
        std::vector<std::string_view> args;
        Action action;
        int frames;
        const char* screenshot;
        const char* error;  // part of the message
    };
    const Case cases[] = {
        {{}, Action::Play, 0, "", ""},
        {{"--help"}, Action::Help, 0, "", ""},
        {{"-h"}, Action::Help, 0, "", ""},
        {{"--version"}, Action::Version, 0, "", ""},
        {{"--frames", "5"}, Action::Play, 5, "", ""},
        {{"--frames=12", "--screenshot", "a.png"}, Action::Play, 12, "a.png", ""},
        {{"--screenshot=out/b.png"}, Action::Play, 0, "out/b.png", ""},
        {{"--frames", "5", "--help"}, Action::Help, 5, "", ""},
        {{"--frames"}, Action::Error, 0, "", "--frames needs"},
        {{"--frames", "0"}, Action::Error, 0, "", "above 0"},
        {{"--frames", "-3"}, Action::Error, 0, "", "above 0"},
        {{"--frames", "7x"}, Action::Error, 0, "", "\"7x\""},
        {{"--frames", "99999999999"}, Action::Error, 0, "", "above 0"},
        {{"--screenshot"}, Action::Error, 0, "", "--screenshot needs a file"},
        {{"--screenshot="}, Action::Error, 0, "", "--screenshot needs a file"},
        {{"--version=2"}, Action::Error, 0, "", "takes no value"},
        {{"--fullscreen"}, Action::Error, 0, "", "unknown argument \"--fullscreen\""},
        {{"scene"}, Action::Error, 0, "", "unknown argument \"scene\""},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (auto a : c.args)
            shown += std::string(a) + " ";
        CommandLine line = CommandLine::Parse(c.args);
        EXPECT_EQ(line.action, c.action) << shown;
        if (c.action != Action::Error) {
            EXPECT_EQ(line.frames, c.frames) << shown;
            EXPECT_EQ(line.screenshot.string(), c.screenshot) << shown;
        } else {
            EXPECT_NE(line.error.find(c.error), std::string::npos) << shown << ": " << line.error;
        }
    }
}

TEST(CommandLine, ArgvSkipsTheProgramName) {
    const char* argv[] = {"tessilo", "--frames", "3"};
    CommandLine line = CommandLine::Parse(3, argv);
    EXPECT_EQ(line.action, Action::Play);
    EXPECT_EQ(line.frames, 3);
}

TEST(CommandLine, GameOptions) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error;  // empty: accepted
    };
    const Case cases[] = {
        {{"--headless", "--frames", "10"}, ""},
        {{"--headless", "--seconds", "2.5"}, ""},
        {{"--headless", "--script", "s.txt"}, ""},
        {{"--headless"}, "--headless needs --frames, --seconds or --script"},
        {{"--headless=yes", "--frames", "1"}, "--headless takes no value"},
        {{"--headless", "--frames", "3", "--screenshot", "a.png"}, "needs the window"},
        {{"--headless", "--frames", "3", "--timing"}, "measures the window"},
        {{"--seconds", "0"}, "above 0"},
        {{"--seconds", "-1"}, "above 0"},
        {{"--seconds", "nan"}, "above 0"},
        {{"--seconds", "100000"}, "at most 86400"},
        {{"--seconds"}, "--seconds needs"},
        {{"--seed", "42"}, ""},
        {{"--seed", "18446744073709551615"}, ""},
        {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
        {{"--seed", "-1"}, "--seed needs a whole number"},
        {{"--seed", "0x10"}, "\"0x10\""},
        {{"--seed="}, "--seed needs a whole number"},
        {{"--scene", "WindowTest"}, ""},
        {{"--scene"}, "--scene needs a scene name"},
        {{"--scene="}, "--scene needs a scene name"},
        {{"--prefs", "p.sqlite"}, ""},
        {{"--prefs"}, "--prefs needs a file name"},
        {{"--script="}, "--script needs a file name"},
        {{"--timing"}, ""},
        {{"--timing=1"}, "--timing takes no value"},
        {{"--controls", "modern"}, ""},
        {{"--controls=custom"}, ""},
        {{"--controls", "Modern"}, "needs classic, modern or custom, not \"Modern\""},
        {{"--controls"}, "needs classic, modern or custom"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (auto a : c.args)
            shown += std::string(a) + " ";
        CommandLine line = CommandLine::Parse(c.args);
        if (*c.error == 0) {
            EXPECT_EQ(line.action, Action::Play) << shown << ": " << line.error;
        } else {
            EXPECT_EQ(line.action, Action::Error) << shown;
            EXPECT_NE(line.error.find(c.error), std::string::npos) << shown << ": " << line.error;
        }
    }
    CommandLine line = CommandLine::Parse(
        {"--scene=WindowTest", "--seed", "7", "--prefs", "a b.sqlite", "--headless", "--frames=9"});
    EXPECT_EQ(line.scene, "WindowTest");
    EXPECT_EQ(line.seed, 7u);
    EXPECT_EQ(line.prefs, std::filesystem::path("a b.sqlite"));
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(CommandLine::Parse({}).scene, "MainMenu");
    EXPECT_FALSE(CommandLine::Parse({}).seed.has_value());
}

TEST(CommandLine, FrameLimitTakesTheSoonerOfFramesAndSeconds) {
    struct Case {
        std::vector<std::string_view> args;
        int limit;
    };
    const Case cases[] = {
        {{}, 0},
        {{"--frames", "40"}, 40},
        {{"--seconds", "1"}, 30},
        {{"--seconds", "0.1"}, 3},
        {{"--seconds", "0.001"}, 1},
        {{"--seconds", "2", "--frames", "45"}, 45},
        {{"--seconds", "1", "--frames", "45"}, 30},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandLine::Parse(c.args).frameLimit(), c.limit) << c.args.size();
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndTheScene) {
    const std::string help = CommandLine::HelpText();
    for (const char* word :
         {"--frames", "--screenshot", "--help", "--version", "\"WindowTest\"",
          "TESSILO_RENDERER=software", "--scene", "--headless", "--seconds", "--seed", "--prefs",
          "--script", "--timing", "test-fill", "--controls", "FRAME down NAME"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
    // The game pad: its mappings, its script commands and what a headless run makes of them.
    const char* padWords[] = {"gamecontrollerdb.txt", "FRAME pad attach",
                              "FRAME pad down|up|press BUTTON", "FRAME pad axis AXIS VALUE",
                              "--headless they go straight"};
    for (const char* word : padWords) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

// Scripted and timing runs do not keep to real time (the window's pacing is off for them), and the
// help says so where each option is explained.
TEST(CommandLine, HelpSaysScriptAndTimingRunsAreNotInRealTime) {
    const std::string help = CommandLine::HelpText();
    for (const std::string option : {"--script", "--timing"}) {
        const std::size_t start = help.find("\n  " + option + " ");
        ASSERT_NE(start, std::string::npos) << option;
        const std::size_t end = help.find("\n  --", start + 1);
        // The option's entry as one line, however it is wrapped.
        std::string entry;
        for (char c : help.substr(start, end - start)) {
            if (c == '\n') c = ' ';
            if (c != ' ' || (!entry.empty() && entry.back() != ' ')) entry += c;
        }
        EXPECT_NE(entry.find("as fast as it can, not in real time"), std::string::npos) << entry;
    }
}

}  // namespace
