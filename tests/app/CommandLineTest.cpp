/*
 * Checks how CommandLine turns arguments into an action with settings or into an error message,
 * and how its help text matches the options it reads. The first tests run tables of argument lists
 * through CommandLine::Parse and compare the result or a part of the message. The later ones walk
 * the table that CommandLine::Options() gives, pair each option with an entry of samples, and try
 * it in its accepted and refused forms. The help tests search HelpText() for exact pieces of
 * layout, so a change to its indentation or blank lines fails them as a lost option does.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "app/InputScript.h"

namespace {

using Action = CommandLine::Action;

TEST(CommandLine, Cases) {
    struct Case {
        std::vector<std::string_view> args;
        Action action;
        // Compared only in rows that are not errors, as is screenshot; in an error row both are
        // fillers.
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
        // A refused line is judged by its message alone, so nothing here relies on what the other
        // fields hold after an error.
        if (c.action != Action::Error) {
            EXPECT_EQ(line.frames, c.frames) << shown;
            EXPECT_EQ(line.screenshot.string(), c.screenshot) << shown;
        } else {
            // Looks for a part of the message, so the wording around it may change. An empty part
            // would be found in any message, so each error row must give some text.
            EXPECT_NE(line.error.find(c.error), std::string::npos) << shown << ": " << line.error;
        }
    }
}

TEST(CommandLine, TheLeaguesOptions) {
    const CommandLine defaults = CommandLine::Parse({"--league"});
    EXPECT_EQ(defaults.action, Action::League) << defaults.error;
    // With --league alone the settings must equal a default-made league::Settings, so a default
    // changed in the parser but not in the struct fails here.
    EXPECT_EQ(defaults.league, league::Settings{});
    // Gives every value something to be seen by and mixes "--games=8" with the two-argument form,
    // so that one comparison of whole Settings covers all the league's options together.
    const CommandLine line = CommandLine::Parse(
        {"--league",    "--levels", "6,7,0-2",       "--games=8", "--seed",   "99",
         "--threads",   "2",        "--max-seconds", "90.5",      "--out",    "here",
         "--items",     "none",     "--attacks",     "off",       "--blocks", "simple",
         "--sequences", "shared",   "--speed",       "no-fall"});
    ASSERT_EQ(line.action, Action::League) << line.error;
    league::Settings wanted;
    // The list keeps the order it was given in, and a range is spelled out in place: "6,7,0-2"
    // gives 6, 7, then 0, 1, 2, not a sorted list.
    wanted.levels = {6, 7, 0, 1, 2};
    wanted.gamesPerPair = 8;
    wanted.seed = 99;
    wanted.threads = 2;
    wanted.maxSeconds = 90.5;
    wanted.out = "here";
    // The stored number is not always the word's place in the list the error message shows: "none"
    // comes fourth there and is stored as 2, while "no-fall", also fourth in its list, is stored
    // as 3.
    wanted.itemRate = 2;
    wanted.attacks = false;
    wanted.complexBlocks = false;
    wanted.differentSequences = false;
    wanted.gameSpeed = 3;
    EXPECT_EQ(line.league, wanted);
    // The options may come before --league too.
    EXPECT_EQ(CommandLine::Parse({"--games", "4", "--league"}).league.gamesPerPair, 4);

    struct Case {
        std::vector<std::string_view> args;
        const char* error;
    };
    // Three kinds of refusal: a league option without --league, a value out of range, and an
    // option that cannot go with --league. Of the games, 3 fails for being odd and 0 for being
    // below 2. Of the levels, 4 is refused although it lies between 0 and 7, and "1,1" because a
    // level may not be given twice.
    const Case cases[] = {
        {{"--games", "4"}, "option --games goes with --league"},
        {{"--headless", "--frames", "3", "--levels", "1,2"}, "option --levels goes with --league"},
        {{"--league", "--games", "3"}, "an even number of games from 2 to 10000, not \"3\""},
        {{"--league", "--games", "0"}, "an even number"},
        {{"--league", "--levels", "4"}, "levels from 0 to 7"},
        {{"--league", "--levels", "1,1"}, "levels from 0 to 7"},
        {{"--league", "--threads", "0"}, "a number of threads from 1"},
        {{"--league", "--max-seconds", "0"}, "a number of seconds above 0"},
        {{"--league", "--items", "lots"}, "normal, more, few or none"},
        {{"--league", "--attacks", "yes"}, "on or off"},
        {{"--league", "--speed", "fast"}, "normal, high, higher, no-fall or low"},
        {{"--league", "--out="}, "option --out needs a folder name"},
        {{"--league", "--host"}, "cannot be used with --host"},
        {{"--league", "--autoplay", "3"}, "cannot be used with --autoplay"},
        {{"--league", "--seconds", "30"}, "cannot be used with --frames or --seconds"},
        {{"--league", "--replay", "a.tsreplay"}, "cannot be used with --replay"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (auto a : c.args)
            shown += std::string(a) + " ";
        const CommandLine parsed = CommandLine::Parse(c.args);
        EXPECT_EQ(parsed.action, Action::Error) << shown;
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << shown << ": " << parsed.error;
    }
}

TEST(CommandLine, ArgvSkipsTheProgramName) {
    // The count of 3 includes the program name. Were it not skipped, "tessilo" would be refused as
    // an unknown argument, as "scene" is above. The array has no null at its end, so the count
    // alone must bound the reading.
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
    // The rows sit on the edges of the ranges. 18446744073709551615 is the largest 64-bit unsigned
    // number and is taken as a seed; one more must be refused, not wrapped to 0. "nan" has its own
    // row because every ordered comparison with it is false, so a plain test for "0 or less" would
    // let it through.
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
        // An empty text marks a row that must be accepted. Only the action is checked for these;
        // the stored values are checked after the loop.
        if (*c.error == 0) {
            EXPECT_EQ(line.action, Action::Play) << shown << ": " << line.error;
        } else {
            EXPECT_EQ(line.action, Action::Error) << shown;
            EXPECT_NE(line.error.find(c.error), std::string::npos) << shown << ": " << line.error;
        }
    }
    // The arguments are already split, so the space in "a b.sqlite" belongs to the file name.
    CommandLine line = CommandLine::Parse(
        {"--scene=WindowTest", "--seed", "7", "--prefs", "a b.sqlite", "--headless", "--frames=9"});
    EXPECT_EQ(line.scene, "WindowTest");
    EXPECT_EQ(line.seed, 7u);
    EXPECT_EQ(line.prefs, std::filesystem::path("a b.sqlite"));
    EXPECT_TRUE(line.headless);
    EXPECT_EQ(CommandLine::Parse({}).scene, "MainMenu");
    // Without --seed the field stays empty instead of holding 0, so a missing seed can be told
    // from a seed of zero.
    EXPECT_FALSE(CommandLine::Parse({}).seed.has_value());
}

TEST(CommandLine, FrameLimitTakesTheSoonerOfFramesAndSeconds) {
    struct Case {
        std::vector<std::string_view> args;
        int limit;
    };
    // Seconds count as 30 frames each, and the smaller limit wins: 2 seconds are 60 frames, so 45
    // frames end sooner, while 1 second is 30 and ends before 45. A limit of 0 means none was
    // given, so it must not win as the smaller number. That is also why 0.001 seconds, 0.03 of a
    // frame, has to give 1 and not 0.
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
        // The line break and two spaces before the name find the option's own entry and pass over
        // mentions of it in running text.
        const std::size_t start = help.find("\n  " + option + " ");
        ASSERT_NE(start, std::string::npos) << option;
        // The search starts one past the entry's own line break, or it would find the same entry
        // again. For the last entry it gives npos, and substr then takes all the rest.
        const std::size_t end = help.find("\n  --", start + 1);
        // The option's entry as one line, however it is wrapped.
        std::string entry;
        for (char c : help.substr(start, end - start)) {
            if (c == '\n') c = ' ';
            // Turns each run of spaces and line breaks into one space and drops those in front, so
            // "\n  --timing  runs\n     as fast" becomes "--timing runs as fast". The phrase
            // looked for below may then be wrapped anywhere.
            if (c != ' ' || (!entry.empty() && entry.back() != ' ')) entry += c;
        }
        EXPECT_NE(entry.find("as fast as it can, not in real time"), std::string::npos) << entry;
    }
}

// A value each option of the table takes, and what else the line needs beside the option. An option
// that is new to the table fails the tests below until it has one here.
struct Sample {
    std::string_view value;  // empty for a flag
    // These arguments are also parsed without the option, as the line to compare with, so they
    // must make an accepted line by themselves.
    std::vector<std::string_view> beside = {};
};
// Keyed by the long name. A value must differ from the option's default, because the test asks
// that giving it changes the parsed line: --frames has 9 here, not 0.
const std::map<std::string, Sample> samples = {
    {"--scene", {"Demo"}},
    {"--controls", {"modern"}},
    {"--autoplay", {"3"}},
    {"--ai-level", {"5"}},
    {"--prefs", {"p.sqlite"}},
    {"--headless", {"", {"--frames", "1"}}},
    {"--frames", {"9"}},
    {"--seconds", {"2.5"}},
    {"--until-over", {""}},
    {"--seed", {"7"}},
    {"--script", {"s.txt"}},
    {"--screenshot", {"a.png"}},
    {"--host", {""}},
    {"--join", {"127.0.0.1"}},
    {"--join-first", {""}},
    {"--serve", {"", {"--headless", "--seconds", "60"}}},
    {"--matches", {"2", {"--headless", "--serve"}}},
    {"--broadcast", {"127.255.255.255"}},
    {"--broadcast-port", {"30000"}},
    {"--net-port", {"30001"}},
    {"--web-port", {"30002"}},
    {"--no-web", {""}},
    {"--net-speed", {"2"}},
    {"--stop-at", {"30", {"--headless", "--host", "--seconds", "60"}}},
    {"--capture", {""}},
    {"--timing", {""}},
    {"--help", {""}},
    {"--version", {""}},
    {"--write-icon", {"a.png"}},
    {"--icon-size", {"48", {"--write-icon", "a.png"}}},
    {"--data-folder", {""}},
    {"--record", {"game.tsreplay"}},
    {"--replay", {"game.tsreplay"}},
    {"--league", {""}},
    {"--levels", {"1,2", {"--league"}}},
    {"--games", {"4", {"--league"}}},
    {"--threads", {"3", {"--league"}}},
    {"--max-seconds", {"60", {"--league"}}},
    {"--out", {"results", {"--league"}}},
    {"--items", {"more", {"--league"}}},
    {"--attacks", {"off", {"--league"}}},
    {"--blocks", {"simple", {"--league"}}},
    {"--sequences", {"shared", {"--league"}}},
    {"--speed", {"high", {"--league"}}},
};

// Flattens the sections into one list of pointers to the table's own entries. The loops go by
// reference, since a pointer to a copy would dangle, and the table itself must outlive the
// returned list.
std::vector<const CommandLine::Option*> TableOptions() {
    std::vector<const CommandLine::Option*> options;
    for (const CommandLine::Section& section : CommandLine::Options()) {
        for (const CommandLine::Option& option : section.options)
            options.push_back(&option);
    }
    return options;
}

// The arguments under test go after those beside them. An option whose value is missing must stand
// last, or it would take the next argument as its value and the refusal would not be seen. The
// views are not owned here, so the caller's strings must live through the call.
CommandLine ParseBeside(const Sample& sample, std::vector<std::string_view> arguments) {
    std::vector<std::string_view> line = sample.beside;
    line.insert(line.end(), arguments.begin(), arguments.end());
    return CommandLine::Parse(line);
}

TEST(CommandLine, EveryOptionOfTheTableIsReadInBothForms) {
    for (const CommandLine::Option* option : TableOptions()) {
        SCOPED_TRACE(option->name);
        const auto sample = samples.find(option->name);
        // Stops the whole test, since sample->second below cannot be read from the end of the map.
        ASSERT_NE(sample, samples.end()) << "no sample value for " << option->name;
        const CommandLine without = ParseBeside(sample->second, {});
        // Makes sure the line without the option is good; comparing with a refused line would
        // prove nothing.
        ASSERT_NE(without.action, Action::Error) << without.error;
        // An option with no name for its value is a flag; this is what splits the table into the
        // two kinds here and in the next test.
        if (option->value.name.empty()) {
            const CommandLine line = ParseBeside(sample->second, {option->name});
            EXPECT_NE(line.action, Action::Error) << line.error;
            // Compares every field that CommandLine's equality covers, so an option that is
            // accepted but never stored is caught.
            EXPECT_NE(line, without) << "the flag changes nothing";
            if (!option->shortName.empty()) {
                EXPECT_EQ(ParseBeside(sample->second, {option->shortName}), line);
            }
            continue;
        }
        // Kept in a named string because the parser is given only a view of it.
        const std::string joined = option->name + "=" + std::string(sample->second.value);
        const CommandLine apart = ParseBeside(sample->second, {option->name, sample->second.value});
        const CommandLine together = ParseBeside(sample->second, {joined});
        EXPECT_NE(apart.action, Action::Error) << apart.error;
        EXPECT_EQ(apart, together);
        EXPECT_NE(apart, without) << "the value changes nothing";
    }
}

TEST(CommandLine, EveryOptionOfTheTableRefusesWhatItCannotTake) {
    for (const CommandLine::Option* option : TableOptions()) {
        SCOPED_TRACE(option->name);
        const auto sample = samples.find(option->name);
        ASSERT_NE(sample, samples.end()) << "no sample value for " << option->name;
        if (option->value.name.empty()) {
            // A flag refuses even an empty value: "--timing=" is as wrong as "--timing=yes".
            for (const std::string& given : {option->name + "=yes", option->name + "="}) {
                const CommandLine line = ParseBeside(sample->second, {given});
                EXPECT_EQ(line.action, Action::Error) << given;
                EXPECT_EQ(line.error, "option " + option->name + " takes no value");
            }
            continue;
        }
        // The value missing at the end of the line, or empty after '='.
        for (const std::string& given : {option->name, option->name + "="}) {
            const CommandLine line = ParseBeside(sample->second, {given});
            EXPECT_EQ(line.action, Action::Error) << given;
            // Only the start is fixed, as what follows "needs" differs by option, such as "a
            // folder name" for --out.
            EXPECT_TRUE(line.error.starts_with("option " + option->name + " needs "))
                << given << ": " << line.error;
        }
    }
}

TEST(CommandLine, TheNextArgumentIsTheValueWhateverItLooksLike) {
    // Both values look like options. Had "-h" been read as one, the action would be Help, and had
    // "--headless" been, the flag would be set.
    const CommandLine line = CommandLine::Parse({"--scene", "--headless", "--prefs", "-h"});
    EXPECT_EQ(line.action, Action::Play) << line.error;
    EXPECT_EQ(line.scene, "--headless");
    EXPECT_FALSE(line.headless);
    EXPECT_EQ(line.prefs, std::filesystem::path("-h"));
    // Only the long form takes "=VALUE"; given twice, the last one holds.
    EXPECT_EQ(CommandLine::Parse({"-h=1"}).error, "unknown argument \"-h=1\"");
    // The later value replaces the earlier one, in whichever form each is written.
    EXPECT_EQ(CommandLine::Parse({"--frames=3", "--frames", "4"}).frames, 4);
}

TEST(CommandLine, HelpListsEveryOptionOfTheTableInItsSectionOnce) {
    const std::string help = CommandLine::HelpText();
    // Where the next search starts. It only moves forward, so the help must keep the sections and
    // their options in the table's order.
    std::size_t after = 0;
    for (const CommandLine::Section& section : CommandLine::Options()) {
        const std::size_t title = help.find("\n\n" + section.title + ":\n", after);
        ASSERT_NE(title, std::string::npos) << section.title;
        // Steps past the first line break of the blank line above the title, so that the search
        // for the next blank line finds the one that ends this section.
        after = title + 1;
        for (const CommandLine::Option& option : section.options) {
            std::string head = "\n  ";
            if (!option.shortName.empty()) head += option.shortName + ", ";
            head += option.name;
            if (!option.value.name.empty()) head += " " + option.value.name;
            // The two spaces that close the head keep a name from matching the beginning of a
            // longer one: the head of the flag --host would not fit an entry that goes on after
            // those letters.
            head += "  ";
            const std::size_t at = help.find(head, after);
            ASSERT_NE(at, std::string::npos) << head << " under " << section.title;
            EXPECT_EQ(help.find(head, at + 1), std::string::npos) << head << " twice";
            // If the next blank line is the same seen from the last position and from this entry,
            // no blank line lies between them and the entry is in this section. In the last
            // section both may be npos, which also counts as equal.
            EXPECT_EQ(help.find("\n\n", after), help.find("\n\n", at))
                << head << " is in " << section.title;
            after = at + 1;
        }
    }
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;
}

// The script's commands are explained in a fixed text of the help: it names every command the
// script reads, as the script's own mistake lists them.
TEST(CommandLine, HelpWritesEveryScriptCommand) {
    // A command the script does not know, given on purpose: the refusal lists the known ones, so
    // the test keeps no list of its own that could fall behind.
    std::istringstream script("1 jump\n");
    std::string error;
    ASSERT_FALSE(InputScript::Parse(script, error, 100));
    const std::string list = "(commands: ";
    const std::size_t from = error.find(list);
    // Must hold before the list is cut out, since npos plus the length would wrap round to a wrong
    // position.
    ASSERT_NE(from, std::string::npos) << error;
    std::istringstream names(error.substr(from + list.size()));
    const std::string help = CommandLine::HelpText();
    int named = 0;
    for (std::string name; std::getline(names, name, ',');) {
        name.erase(0, name.find_first_not_of(' '));
        // The last name still carries the bracket that closes the list.
        if (name.ends_with(')')) name.pop_back();
        const std::size_t at = help.find("\"FRAME " + name);
        ASSERT_NE(at, std::string::npos) << name;
        // The 7 is the length of the quote, "FRAME" and the space after it, so this is the
        // character right after the name. For "down" in "FRAME down NAME" it is a space. A letter
        // there would mean that only the beginning of a longer command was found.
        const char next = help[at + 7 + name.size()];
        EXPECT_TRUE(next == ' ' || next == '"') << name;
        ++named;
    }
    // With an empty or badly split list the loop would check little or nothing and still pass; the
    // count prevents that.
    EXPECT_GE(named, 9);
}

}  // namespace
