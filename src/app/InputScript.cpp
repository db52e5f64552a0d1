/*
 * Turns a text script, one command per line as a frame, a command name and its arguments, into
 * commands sorted by frame that can be asked for one frame at a time. Load opens the file and
 * hands its stream to Parse, which splits each line into words and lets a table of forms pick the
 * reader that fills the command. Readers answer a mistake as text, empty for success, and Parse
 * adds the line number and gives up at the first one. Once all lines are read, Parse sorts them
 * and checks pad use in playing order. The lookups at the end rely on that sort.
 */
#include "app/InputScript.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "engine/KeyNames.h"

namespace {

// The whole word has to be the number: "12" is read, while "12x", "+12", an empty word or a value
// too big for T is refused. A refused word can still have changed `value` ("12x" leaves 12), so
// callers must go by the answer alone.
template <class T>
bool Number(std::string_view text, T& value) {
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return status == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

engine::Key InputScript::KeyFromName(std::string_view name) {
    return engine::KeyNames::FromName(name);
}

// Scripts name buttons without the prefix, which is added here: "LB" is looked up as "PadLB", and
// a name that already has the prefix is refused. The IsPadKey test keeps out any name that
// resolves to a key not on a pad.
engine::Key InputScript::PadButtonFromName(std::string_view name) {
    if (name.empty() || name.starts_with("Pad")) return engine::Key::Unknown;
    const engine::Key key = engine::KeyNames::FromName("Pad" + std::string(name));
    return engine::IsPadKey(key) ? key : engine::Key::Unknown;
}

namespace {

using Axis = engine::GamePadInput::Axis;
using Kind = InputScript::Kind;
using Words = std::vector<std::string>;  // of a line: its frame, its command and the arguments

constexpr std::pair<std::string_view, Axis> kAxes[] = {
    {"LEFTX", Axis::LeftX},
    {"LEFTY", Axis::LeftY},
    {"RIGHTX", Axis::RightX},
    {"RIGHTY", Axis::RightY},
    {"TRIGGERLEFT", Axis::LeftTrigger},
    {"TRIGGERRIGHT", Axis::RightTrigger},
};

// "pad [N] attach|detach|down B|up B|press B|axis AXIS VALUE": the pad's part of a command;
// answers the mistake, empty when there is none.
std::string ParsePad(const Words& parts, InputScript::Command& command) {
    // Words 0 and 1 are the frame and "pad", so the optional pad number or else the verb is at 2.
    // Without a number, command.pad keeps the value the Command started with.
    std::size_t at = 2;
    if (parts.size() > at && Number(std::string_view(parts[at]), command.pad)) {
        if (command.pad < 1 || command.pad > InputScript::maxPads) {
            return "pads are numbered 1 to " + std::to_string(InputScript::maxPads);
        }
        ++at;
    }
    const std::string usage =
        "\"pad\" is written \"" + parts[0] +
        " pad [N] attach\", \"... detach\", \"... down|up|press BUTTON\" or \"... axis AXIS "
        "VALUE\"";
    if (parts.size() <= at) return usage;
    const std::string& verb = parts[at];
    // The words after the verb: "5 pad 2 axis LEFTX 100" has six words and its verb at 3, which
    // leaves 2.
    const std::size_t arguments = parts.size() - at - 1;
    if (verb == "attach" || verb == "detach") {
        if (arguments != 0) return usage;
        command.kind = verb == "attach" ? Kind::PadAttach : Kind::PadDetach;
    } else if (verb == "down" || verb == "up" || verb == "press") {
        if (arguments != 1) return usage;
        command.kind = verb == "down" ? Kind::PadDown : verb == "up" ? Kind::PadUp : Kind::PadPress;
        command.key = InputScript::PadButtonFromName(parts[at + 1]);
        if (command.key == engine::Key::Unknown) {
            return "unknown pad button \"" + parts[at + 1] +
                   "\" (buttons are A, B, X, Y, LB, RB, Start, Back, Up, Down, Left, Right)";
        }
    } else if (verb == "axis") {
        if (arguments != 2) return usage;
        command.kind = Kind::PadAxis;
        const auto axis = std::find_if(std::begin(kAxes), std::end(kAxes),
                                       [&](const auto& a) { return a.first == parts[at + 1]; });
        if (axis == std::end(kAxes)) {
            return "unknown pad axis \"" + parts[at + 1] +
                   "\" (axes are LEFTX, LEFTY, RIGHTX, RIGHTY, TRIGGERLEFT, TRIGGERRIGHT)";
        }
        command.axis = axis->second;
        if (!Number(std::string_view(parts[at + 2]), command.value) || command.value < -32768 ||
            command.value > 32767) {
            return "a pad axis goes from -32768 to 32767, not \"" + parts[at + 2] + "\"";
        }
    } else {
        return usage;
    }
    return {};
}

// The kind is a template argument so that "key", "down" and "up" can share this code and still
// each be a plain function pointer in kForms. words[2] exists because ReadCommand has counted the
// words first.
template <Kind kind>
std::string ReadKey(const Words& words, InputScript::Command& command) {
    command.kind = kind;
    command.key = InputScript::KeyFromName(words[2]);
    if (command.key != engine::Key::Unknown) return {};
    return "unknown key \"" + words[2] +
           "\" (keys are Left, Right, Up, Down, Space, Escape, Return, A-Z, 0-9, F1-F12, PadA, "
           "PadLeft, ...)";
}

// Positions are read as floats, so "10.5" is accepted.
std::string ReadClick(const Words& words, InputScript::Command& command) {
    command.kind = Kind::Click;
    float x = 0, y = 0;
    if (!Number(std::string_view(words[2]), x) || !Number(std::string_view(words[3]), y) || x < 0 ||
        y < 0) {
        return "a click needs two pixel positions of 0 or more";
    }
    command.point = {x, y};
    return {};
}

std::string ReadResize(const Words& words, InputScript::Command& command) {
    command.kind = Kind::Resize;
    if (!Number(std::string_view(words[2]), command.width) ||
        !Number(std::string_view(words[3]), command.height) || command.width < 1 ||
        command.height < 1 || command.width > 16384 || command.height > 16384) {
        return "a window size is two whole numbers from 1 to 16384";
    }
    return {};
}

// The path is a single word, since lines are split at white space: one with a space in it fails
// the word count before it gets here. Whether it can be written is not checked.
std::string ReadScreenshot(const Words& words, InputScript::Command& command) {
    command.kind = Kind::Screenshot;
    command.path = words[2];
    return {};
}

std::string ReadQuit(const Words&, InputScript::Command& command) {
    command.kind = Kind::Quit;
    return {};
}

// The pattern has one character per column, so its length must be exactly 10. It may begin with
// '#', because only a line's first word marks a comment.
std::string ReadTestFill(const Words& words, InputScript::Command& command) {
    command.kind = Kind::TestFill;
    if (!Number(std::string_view(words[2]), command.row) || command.row < 0 || command.row > 24) {
        return "test-fill needs a row from 0 to 24";
    }
    command.pattern = words[3];
    if (command.pattern.size() != 10 ||
        command.pattern.find_first_not_of("#.") != std::string::npos) {
        return "test-fill needs a pattern of 10 '#' or '.', one per column";
    }
    return {};
}

// The commands a line can give, which both read it and say how it is written.
struct Form {
    std::string_view name;
    // The arguments as "is written" shows them ("X Y"), counted before `read`; none: `read`
    // checks the words itself ("pad", whose verbs take their own).
    std::optional<std::string_view> arguments;
    // Reads the words into the command; answers the mistake, empty when there is none.
    std::string (*read)(const Words& words, InputScript::Command& command);
};

// Adding a command takes a row here and its reader. The argument text does two jobs, setting the
// word count and appearing in the usage message, so it needs exactly one space between names.
constexpr Form kForms[] = {
    {"key", "NAME", ReadKey<Kind::Key>},
    {"down", "NAME", ReadKey<Kind::KeyDown>},
    {"up", "NAME", ReadKey<Kind::KeyUp>},
    {"click", "X Y", ReadClick},
    {"resize", "WIDTH HEIGHT", ReadResize},
    {"screenshot", "PATH", ReadScreenshot},
    {"quit", "", ReadQuit},
    {"test-fill", "ROW PATTERN", ReadTestFill},
    {"pad", std::nullopt, ParsePad},
};

// What the line's command is, or the mistake in it; empty when there is none.
std::string ReadCommand(const Words& words, InputScript::Command& command) {
    const std::string& name = words[1];
    const auto form = std::find_if(std::begin(kForms), std::end(kForms),
                                   [&](const Form& f) { return f.name == name; });
    if (form == std::end(kForms)) {
        std::string names;
        for (const Form& f : kForms)
            names += (names.empty() ? "" : ", ") + std::string(f.name);
        return "unknown command \"" + name + "\" (commands: " + names + ")";
    }
    // Arguments are counted by their spaces: "X Y" has one, so 2 arguments and 4 words with the
    // frame and the name; "" means none and 2 words. The readers index words[2] and words[3]
    // without checking, so this test must come before the call.
    if (const auto arguments = form->arguments) {
        const std::size_t count =
            arguments->empty() ? 0 : std::count(arguments->begin(), arguments->end(), ' ') + 1;
        if (words.size() != count + 2) {
            return "\"" + name + "\" is written \"" + words[0] + " " + name +
                   (arguments->empty() ? "" : " " + std::string(*arguments)) + "\"";
        }
    }
    return form->read(words, command);
}

}  // namespace

// Lines may come in any frame order. endFrame is the last frame a command may use, itself
// included. On failure `error` holds the message and no part of the script is returned.
std::optional<InputScript> InputScript::Parse(std::istream& in, std::string& error,
                                              std::int64_t endFrame) {
    InputScript script;
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream words(text);
        Words parts;
        for (std::string word; words >> word;)
            parts.push_back(word);
        // Blank lines and comments are skipped but still counted, so messages give the line as an
        // editor shows it. A '#' after a command starts no comment; it counts as one more word.
        if (parts.empty() || parts[0].starts_with("#")) continue;
        auto fail = [&](const std::string& why) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        };
        Command command;
        command.line = lineNumber;
        if (!Number(std::string_view(parts[0]), command.frame) || command.frame < 1) {
            return fail("a command starts with its frame, a whole number above 0, not \"" +
                        parts[0] + "\"");
        }
        if (command.frame > endFrame) {
            return fail("frame " + parts[0] + " is past the end of the run (frame " +
                        std::to_string(endFrame) + ")");
        }
        // ReadCommand reads words[1] unchecked, so a line with only a frame has to stop here.
        if (parts.size() < 2) return fail("frame " + parts[0] + " has no command");
        if (const std::string why = ReadCommand(parts, command); !why.empty()) return fail(why);
        script.commands.push_back(std::move(command));
    }
    if (script.commands.empty()) {
        error = "the script holds no command";
        return std::nullopt;
    }
    // The sort must be stable: commands of one frame keep their order in the file, so "5 pad
    // attach" followed by "5 pad down A" stays valid.
    std::stable_sort(script.commands.begin(), script.commands.end(),
                     [](const Command& a, const Command& b) { return a.frame < b.frame; });
    // A pad is used while it is plugged in, and plugged in once at a time.
    std::array<bool, maxPads + 1> attached{};
    // This walks the sorted commands, not the file: "20 pad down A" may be written above "10 pad
    // attach". Each message still names the line the command was written on.
    for (const Command& c : script.commands) {
        // Relies on the order of the Kind enum: the pad kinds have to be PadAttach and those after
        // it. Another kind declared after PadAttach would be checked as if it used a pad.
        if (c.kind < Kind::PadAttach) continue;
        // Pads are numbered from 1 and index the array directly, which is why it has one slot more
        // than maxPads.
        bool& in = attached[std::size_t(c.pad)];
        const std::string pad = "pad " + std::to_string(c.pad);
        if (c.kind == Kind::PadAttach && in) {
            error = "line " + std::to_string(c.line) + ": " + pad + " is plugged in already";
            return std::nullopt;
        }
        // Detaching needs an attached pad too, so a second detach in a row is refused. After a
        // detach the pad can be attached again.
        if (c.kind != Kind::PadAttach && !in) {
            error = "line " + std::to_string(c.line) + ": " + pad +
                    " is not plugged in then (\"FRAME pad attach\" first)";
            return std::nullopt;
        }
        in = c.kind != Kind::PadDetach;
    }
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file, std::string& error,
                                             std::int64_t endFrame) {
    // A folder opens as a stream that reads nothing.
    std::error_code ec;
    // With the error code, a path that does not exist answers false instead of throwing, and the
    // failed open below reports it.
    if (std::filesystem::is_directory(file, ec)) {
        error = "the script \"" + file.string() + "\" is a folder";
        return std::nullopt;
    }
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the script \"" + file.string() + "\"";
        return std::nullopt;
    }
    std::string why;
    auto script = Parse(in, why, endFrame);
    if (!script) error = file.string() + ", " + why;
    return script;
}

// Answers pointers into `commands`, in the order they are to be played; they hold only while the
// script lives and its list is unchanged. A frame without commands gives an empty list.
std::vector<const InputScript::Command*> InputScript::At(std::int64_t frame) const {
    std::vector<const Command*> found;
    for (const Command& c : commands) {
        if (c.frame == frame) found.push_back(&c);
    }
    return found;
}

// The last element has the highest frame because Parse sorted the list. A script without commands
// answers 0, which no command can have, as frames start at 1.
std::int64_t InputScript::lastFrame() const {
    return commands.empty() ? 0 : commands.back().frame;
}

// With several quits the first one found is the earliest, again thanks to the sort.
std::optional<std::int64_t> InputScript::quitFrame() const {
    for (const Command& c : commands) {
        if (c.kind == Kind::Quit) return c.frame;
    }
    return std::nullopt;
}
