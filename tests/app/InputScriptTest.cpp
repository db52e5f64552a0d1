/*
 * Checks how a text script becomes a list of commands ordered by frame, and how a faulty one is
 * refused. The local Parse helper hands a string to InputScript::Parse as a stream, together with
 * the last frame of the run. Success gives a script that the tests read by index or through
 * At(frame); failure gives an empty optional and a message in the error string. A single bad line
 * refuses the whole script, and the message names that line. Load does the same for a file on disk
 * and also has to cope with missing files and folders.
 */
#include "app/InputScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace {

using Kind = InputScript::Kind;

// The end of the run the scripts below are read for.
constexpr std::int64_t kRunEnd = 1000;

// The message is worth reading only when the result is empty. The default end of 1000 lies above
// the frames used by the tests that are not about the limit.
std::optional<InputScript> Parse(const std::string& text, std::string& error,
                                 std::int64_t runEnd = kRunEnd) {
    std::istringstream in(text);
    return InputScript::Parse(in, error, runEnd);
}

// The twelve lines give ten commands, as the comment and the blank line yield none. The text also
// mixes in a Windows line ending and repeated spaces, which must not end up in a key name or a
// path.
TEST(InputScript, ReadsEveryCommandInFrameOrder) {
    std::string error;
    auto script = Parse(
        "# a comment\n"
        "\n"
        "30 key Left\r\n"
        "12 click 100 200.5\n"
        "30 key 1\n"
        "40   screenshot   shots/a.png\n"
        "41 resize 400 900\n"
        "42 test-fill 3 #########.\n"
        "50 quit\n"
        "60 key F12\n"
        "61 down PadLeft\n"
        "62 up Right\n",
        error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands.size(), 10u);
    // The click comes first although it is the second command in the text, because frame 12 is the
    // lowest.
    EXPECT_EQ(script->commands[0].kind, Kind::Click);
    EXPECT_EQ(script->commands[0].point, (engine::Vec2{100, 200.5f}));
    EXPECT_EQ(script->commands[0].line, 4);
    const auto at30 = script->At(30);
    ASSERT_EQ(at30.size(), 2u);
    EXPECT_EQ(at30[0]->key, engine::Key::Left);  // file order within a frame
    EXPECT_EQ(at30[1]->key, engine::Key::Num1);
    EXPECT_EQ(script->At(40)[0]->path, std::filesystem::path("shots/a.png"));
    EXPECT_EQ(script->At(41)[0]->width, 400);
    EXPECT_EQ(script->At(41)[0]->height, 900);
    EXPECT_EQ(script->At(42)[0]->row, 3);
    EXPECT_EQ(script->At(42)[0]->pattern, "#########.");
    EXPECT_EQ(script->At(60)[0]->key, engine::Key::F12);
    EXPECT_EQ(script->At(61)[0]->kind, Kind::KeyDown);
    EXPECT_EQ(script->At(61)[0]->key, engine::Key::PadLeft);
    EXPECT_EQ(script->At(62)[0]->kind, Kind::KeyUp);
    EXPECT_EQ(script->At(62)[0]->key, engine::Key::Right);
    // A frame without commands gives an empty list, not an error.
    EXPECT_TRUE(script->At(31).empty());
    // A quit does not cut the script short: later commands are kept, so the last frame, 62, can
    // lie beyond the quit frame, 50.
    EXPECT_EQ(script->quitFrame(), 50);
    EXPECT_EQ(script->lastFrame(), 62);
}

// The messages are matched by a fragment, so a case needs to spell out only the part it is about.
TEST(InputScript, MistakesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Frames start at 1, so 0 and -5 are refused alike. Key names are case-sensitive: "a" is
    // unknown although "A" is a key. Rows run from 0 to 24, which makes 25 the first one too high.
    // A pattern needs exactly ten cells: one case has nine, another has ten with an x among them.
    const Case cases[] = {
        {"key Left\n", "line 1: a command starts with its frame"},
        {"0 key Left\n", "above 0"},
        {"-5 quit\n", "above 0"},
        {"5\n", "line 1: frame 5 has no command"},
        {"\n\n7 jump\n", "line 3: unknown command \"jump\""},
        {"7 key\n", "\"key\" is written \"7 key NAME\""},
        {"7 key Left Right\n", "\"key\" is written"},
        {"7 key Hyper\n", "unknown key \"Hyper\""},
        {"7 key F13\n", "unknown key \"F13\""},
        {"7 key a\n", "unknown key \"a\""},
        {"7 down\n", "\"down\" is written \"7 down NAME\""},
        {"7 up None\n", "unknown key \"None\""},
        {"7 click 10\n", "\"click\" is written \"7 click X Y\""},
        {"7 click -1 5\n", "0 or more"},
        {"7 click 1 y\n", "0 or more"},
        {"7 resize 0 100\n", "1 to 16384"},
        {"7 resize 100 99999\n", "1 to 16384"},
        {"7 screenshot\n", "\"screenshot\" is written"},
        {"7 quit now\n", "\"quit\" is written"},
        {"7 test-fill 25 ##########\n", "a row from 0 to 24"},
        {"7 test-fill 0 #########\n", "10 '#' or '.'"},
        {"7 test-fill 0 ####x#####\n", "10 '#' or '.'"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

// Each command says how it is written when its line has too many words, or too few; the unknown
// command's message lists them all.
TEST(InputScript, EveryCommandSaysHowItIsWritten) {
    // The argument count is the one number of words that the test leaves out; for the others the
    // usage message is expected.
    struct Case {
        std::string name;
        std::string written;  // after "is written"
        std::size_t arguments;
    };
    const Case cases[] = {
        {"key", "\"7 key NAME\"", 1},
        {"down", "\"7 down NAME\"", 1},
        {"up", "\"7 up NAME\"", 1},
        {"click", "\"7 click X Y\"", 2},
        {"resize", "\"7 resize WIDTH HEIGHT\"", 2},
        {"screenshot", "\"7 screenshot PATH\"", 1},
        {"quit", "\"7 quit\"", 0},
        {"test-fill", "\"7 test-fill ROW PATTERN\"", 2},
        {"pad",
         "\"7 pad [N] attach\", \"... detach\", \"... down|up|press BUTTON\" or \"... axis AXIS "
         "VALUE\"",
         0},
    };
    // Gathers the names in table order for the last check, so the rows have to stand in the order
    // in which the program lists its commands. A new command needs a row here.
    std::string names;
    for (const Case& c : cases) {
        names += (names.empty() ? "" : ", ") + c.name;
        const std::string message = "line 1: \"" + c.name + "\" is written " + c.written;
        std::string line = "7 " + c.name;
        // Tries each word count from none to one too many, adding " 1" each time round, also after
        // the continue. For click that is "7 click", "7 click 1" and "7 click 1 1 1", with the
        // valid two-word form skipped.
        for (std::size_t words = 0; words <= c.arguments + 1; ++words, line += " 1") {
            if (words == c.arguments) continue;
            std::string error;
            EXPECT_FALSE(Parse(line + "\n", error)) << line;
            // The whole message is compared, so a changed usage text has to be changed in the
            // table too.
            EXPECT_EQ(error, message) << line;
        }
    }
    std::string error;
    EXPECT_FALSE(Parse("7 jump\n", error));
    EXPECT_EQ(error, "line 1: unknown command \"jump\" (commands: " + names + ")");
}

// The pad number may be left out and then means pad 1; "pad 1 attach" is the same command written
// in full. A pad may be attached again once it has been detached, as frames 18 and 19 do.
TEST(InputScript, ReadsThePadsCommands) {
    std::string error;
    auto script = Parse(
        "10 pad attach\n"
        "11 pad press A\n"
        "12 pad down Left\n"
        "13 pad up Left\n"
        "14 pad axis LEFTX -32768\n"
        "15 pad axis TRIGGERRIGHT 32767\n"
        "16 pad 2 attach\n"
        "17 pad 2 down LB\n"
        "18 pad detach\n"
        "19 pad 1 attach\n"
        "20 pad press Start\n",
        error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands.size(), 11u);
    struct Expected {
        Kind kind;
        int pad;
        engine::Key key;
    };
    // One row for each script line, in order. Commands that name no button leave the key at
    // Unknown.
    const Expected expected[] = {
        {Kind::PadAttach, 1, engine::Key::Unknown},
        {Kind::PadPress, 1, engine::Key::PadA},
        {Kind::PadDown, 1, engine::Key::PadLeft},
        {Kind::PadUp, 1, engine::Key::PadLeft},
        {Kind::PadAxis, 1, engine::Key::Unknown},
        {Kind::PadAxis, 1, engine::Key::Unknown},
        {Kind::PadAttach, 2, engine::Key::Unknown},
        {Kind::PadDown, 2, engine::Key::PadLeftShoulder},
        {Kind::PadDetach, 1, engine::Key::Unknown},
        {Kind::PadAttach, 1, engine::Key::Unknown},
        {Kind::PadPress, 1, engine::Key::PadStart},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const InputScript::Command& c = script->commands[i];
        // The script gives its lines the frames 10, 11, 12 and so on, so the frame follows from
        // the index and also labels a failure.
        EXPECT_EQ(c.frame, std::int64_t(10 + i));
        EXPECT_EQ(c.kind, expected[i].kind) << c.frame;
        EXPECT_EQ(c.pad, expected[i].pad) << c.frame;
        EXPECT_EQ(c.key, expected[i].key) << c.frame;
    }
    EXPECT_EQ(script->commands[4].axis, engine::GamePadInput::Axis::LeftX);
    // The two axis values are the ends of the signed 16-bit range, and both are still accepted.
    EXPECT_EQ(script->commands[4].value, -32768);
    EXPECT_EQ(script->commands[5].axis, engine::GamePadInput::Axis::RightTrigger);
    EXPECT_EQ(script->commands[5].value, 32767);
}

// Covers both the wording of a pad command and whether the pad is plugged in at that moment, which
// depends on the commands before it and is kept for each pad separately.
TEST(InputScript, PadMistakesNameTheirLine) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"7 pad\n", "line 1: \"pad\" is written \"7 pad [N] attach\""},
        {"7 pad plug\n", "\"pad\" is written"},
        {"7 pad attach now\n", "\"pad\" is written"},
        {"7 pad 2\n", "\"pad\" is written"},
        {"7 pad 0 attach\n", "pads are numbered 1 to 4"},
        {"7 pad 5 attach\n", "pads are numbered 1 to 4"},
        {"7 pad attach\n8 pad press\n", "line 2: \"pad\" is written"},
        {"7 pad attach\n8 pad press Z\n", "line 2: unknown pad button \"Z\""},
        {"7 pad attach\n8 pad down PadA\n", "unknown pad button \"PadA\""},
        {"7 pad attach\n8 pad up a\n", "unknown pad button \"a\""},
        {"7 pad attach\n8 pad axis LEFTX\n", "\"pad\" is written"},
        {"7 pad attach\n8 pad axis LEFTZ 5\n", "unknown pad axis \"LEFTZ\""},
        {"7 pad attach\n8 pad axis LEFTX 32768\n", "-32768 to 32767, not \"32768\""},
        {"7 pad attach\n8 pad axis LEFTY -32769\n", "-32768 to 32767"},
        {"7 pad attach\n8 pad axis LEFTY left\n", "-32768 to 32767"},
        // Used while plugged in, plugged in once at a time, in frame order.
        {"7 pad press A\n", "line 1: pad 1 is not plugged in then"},
        {"7 pad attach\n8 pad 2 press A\n", "line 2: pad 2 is not plugged in then"},
        {"7 pad press A\n7 pad attach\n", "line 1: pad 1 is not plugged in then"},
        {"9 pad detach\n7 pad attach\n8 pad detach\n", "line 1: pad 1 is not plugged in then"},
        {"7 pad attach\n8 pad detach\n9 pad up A\n", "line 3: pad 1 is not plugged in then"},
        {"7 pad attach\n8 pad detach\n9 pad detach\n", "line 3: pad 1 is not plugged in"},
        {"7 pad attach\n8 pad 1 attach\n", "line 2: pad 1 is plugged in already"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Parse(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
    }
}

// Pad commands use short button names without the Pad prefix, unlike the key commands, which take
// names such as PadLB.
TEST(InputScript, PadButtonNames) {
    struct Case {
        const char* name;
        engine::Key key;
    };
    // The last four rows are no button names: an empty name, the wrong case, a prefixed name and a
    // keyboard key. Unknown is the answer for them, and the parser reports it as a mistake.
    const Case cases[] = {
        {"A", engine::Key::PadA},
        {"B", engine::Key::PadB},
        {"X", engine::Key::PadX},
        {"Y", engine::Key::PadY},
        {"LB", engine::Key::PadLeftShoulder},
        {"RB", engine::Key::PadRightShoulder},
        {"Start", engine::Key::PadStart},
        {"Back", engine::Key::PadBack},
        {"Up", engine::Key::PadUp},
        {"Down", engine::Key::PadDown},
        {"Left", engine::Key::PadLeft},
        {"Right", engine::Key::PadRight},
        {"", engine::Key::Unknown},
        {"start", engine::Key::Unknown},
        {"PadA", engine::Key::Unknown},
        {"Space", engine::Key::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InputScript::PadButtonFromName(c.name), c.key) << c.name;
    }
}

// A single digit means the key in the number row, while the number pad has names of its own: "2"
// gives Num2 and "Keypad7" gives Keypad7. Names that match nothing, the empty one and "left" in
// lower case among them, give Unknown.
TEST(InputScript, KeyNames) {
    EXPECT_EQ(InputScript::KeyFromName("Space"), engine::Key::Space);
    EXPECT_EQ(InputScript::KeyFromName("Escape"), engine::Key::Escape);
    EXPECT_EQ(InputScript::KeyFromName("P"), engine::Key::P);
    EXPECT_EQ(InputScript::KeyFromName("Z"), engine::Key::Z);
    EXPECT_EQ(InputScript::KeyFromName("0"), engine::Key::Num0);
    EXPECT_EQ(InputScript::KeyFromName("2"), engine::Key::Num2);
    EXPECT_EQ(InputScript::KeyFromName("F1"), engine::Key::F1);
    EXPECT_EQ(InputScript::KeyFromName("F11"), engine::Key::F11);
    EXPECT_EQ(InputScript::KeyFromName("LeftAlt"), engine::Key::LeftAlt);
    EXPECT_EQ(InputScript::KeyFromName("PadLB"), engine::Key::PadLeftShoulder);
    EXPECT_EQ(InputScript::KeyFromName("Keypad7"), engine::Key::Keypad7);
    EXPECT_EQ(InputScript::KeyFromName("left"), engine::Key::Unknown);
    EXPECT_EQ(InputScript::KeyFromName(""), engine::Key::Unknown);
}

TEST(InputScript, AMissingFileIsAnError) {
    std::string error;
    EXPECT_FALSE(InputScript::Load("/nonexistent/tessilo-script.txt", error, kRunEnd));
    EXPECT_NE(error.find("cannot read the script"), std::string::npos);
}

// A run that waits for its script to end would never end on one without a command.
TEST(InputScript, AScriptWithoutACommandOrAFolderIsAnError) {
    // The texts hold nothing, blank lines, or comments, indented or not. "#5 quit" counts as a
    // comment even without a space after the sign.
    for (const char* text : {"", "\n\n", "# a comment\n   # another\n\n", "#5 quit\n"}) {
        std::string error;
        EXPECT_FALSE(Parse(text, error)) << text;
        EXPECT_EQ(error, "the script holds no command") << text;
    }
    // A folder needs a check of its own, since on some systems it can be opened like a file and
    // then yields no text, which would be reported as a script without a command.
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    std::string error;
    EXPECT_FALSE(InputScript::Load(folder, error, kRunEnd));
    EXPECT_EQ(error, "the script \"" + folder.string() + "\" is a folder");
}

// The end of the run is inclusive: with an end of 1000, frame 1000 is read and frame 1001 refused.
TEST(InputScript, FramesPastTheEndOfTheRunAreRefusedWithTheirLine) {
    struct Case {
        const char* text;
        std::int64_t runEnd;
        const char* error;  // empty: read
    };
    // The large frames do not fit in 32 bits, and the last is the highest a signed 64-bit number
    // can hold. They must be read in full and refused as too late, with the number unchanged in
    // the message.
    const Case cases[] = {
        {"1000 quit\n", 1000, ""},
        {"5 key Left\n1001 quit\n", 1000,
         "line 2: frame 1001 is past the end of the run (frame 1000)"},
        {"# comment\n99999999999 quit\n", 2592000,
         "line 2: frame 99999999999 is past the end of the run (frame 2592000)"},
        {"9223372036854775807 key Left\n", 2592000, "line 1: frame 9223372036854775807 is past"},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto script = Parse(c.text, error, c.runEnd);
        if (*c.error == '\0') {
            ASSERT_TRUE(script) << c.text << error;
            // Holds because the accepted script has its only command on the very last frame.
            EXPECT_EQ(script->lastFrame(), c.runEnd);
        } else {
            EXPECT_FALSE(script) << c.text;
            EXPECT_NE(error.find(c.error), std::string::npos) << c.text << " -> " << error;
        }
    }
}

}  // namespace
