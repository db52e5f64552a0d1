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

TEST(CommandLine, HelpNamesEveryOptionAndTheScene) {
    const std::string help = CommandLine::HelpText();
    for (const char* word : {"--frames", "--screenshot", "--help", "--version", "\"WindowTest\"",
                             "TESSILO_RENDERER=software"}) {
        EXPECT_NE(help.find(word), std::string::npos) << word;
    }
}

}  // namespace
