#include "app/InputScript.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <utility>

#include "engine/KeyNames.h"

namespace {

template <class T>
bool Number(std::string_view text, T& value) {
    auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
    return status == std::errc() && end == text.data() + text.size() && !text.empty();
}

}  // namespace

engine::Key InputScript::KeyFromName(std::string_view name) {
    return engine::KeyNames::FromName(name);
}

std::optional<InputScript> InputScript::Parse(std::istream& in, std::string& error) {
    InputScript script;
    std::string text;
    int lineNumber = 0;
    while (std::getline(in, text)) {
        ++lineNumber;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        std::istringstream words(text);
        std::vector<std::string> parts;
        for (std::string word; words >> word;)
            parts.push_back(word);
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
        if (parts.size() < 2) return fail("frame " + parts[0] + " has no command");
        const std::string& name = parts[1];
        auto needs = [&](std::size_t count, const char* usage) {
            if (parts.size() == count + 2) return true;
            error = "line " + std::to_string(lineNumber) + ": \"" + name + "\" is written \"" +
                    parts[0] + " " + usage + "\"";
            return false;
        };
        if (name == "key" || name == "down" || name == "up") {
            if (!needs(1, (name + " NAME").c_str())) return std::nullopt;
            command.kind = name == "key" ? Kind::Key : name == "down" ? Kind::KeyDown : Kind::KeyUp;
            command.key = KeyFromName(parts[2]);
            if (command.key == engine::Key::Unknown) {
                return fail("unknown key \"" + parts[2] +
                            "\" (keys are Left, Right, Up, Down, Space, Escape, Return, A-Z, 0-9, "
                            "F1-F12, PadA, PadLeft, ...)");
            }
        } else if (name == "click") {
            if (!needs(2, "click X Y")) return std::nullopt;
            command.kind = Kind::Click;
            float x = 0, y = 0;
            if (!Number(std::string_view(parts[2]), x) || !Number(std::string_view(parts[3]), y) ||
                x < 0 || y < 0) {
                return fail("a click needs two pixel positions of 0 or more");
            }
            command.point = {x, y};
        } else if (name == "resize") {
            if (!needs(2, "resize WIDTH HEIGHT")) return std::nullopt;
            command.kind = Kind::Resize;
            if (!Number(std::string_view(parts[2]), command.width) ||
                !Number(std::string_view(parts[3]), command.height) || command.width < 1 ||
                command.height < 1 || command.width > 16384 || command.height > 16384) {
                return fail("a window size is two whole numbers from 1 to 16384");
            }
        } else if (name == "screenshot") {
            if (!needs(1, "screenshot PATH")) return std::nullopt;
            command.kind = Kind::Screenshot;
            command.path = parts[2];
        } else if (name == "quit") {
            if (!needs(0, "quit")) return std::nullopt;
            command.kind = Kind::Quit;
        } else if (name == "test-fill") {
            if (!needs(2, "test-fill ROW PATTERN")) return std::nullopt;
            command.kind = Kind::TestFill;
            if (!Number(std::string_view(parts[2]), command.row) || command.row < 0 ||
                command.row > 24) {
                return fail("test-fill needs a row from 0 to 24");
            }
            command.pattern = parts[3];
            if (command.pattern.size() != 10 ||
                command.pattern.find_first_not_of("#.") != std::string::npos) {
                return fail("test-fill needs a pattern of 10 '#' or '.', one per column");
            }
        } else {
            return fail("unknown command \"" + name +
                        "\" (commands: key, down, up, click, resize, screenshot, quit, "
                        "test-fill)");
        }
        script.commands.push_back(std::move(command));
    }
    std::stable_sort(script.commands.begin(), script.commands.end(),
                     [](const Command& a, const Command& b) { return a.frame < b.frame; });
    return script;
}

std::optional<InputScript> InputScript::Load(const std::filesystem::path& file,
                                             std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read the script \"" + file.string() + "\"";
        return std::nullopt;
    }
    std::string why;
    auto script = Parse(in, why);
    if (!script) error = file.string() + ", " + why;
    return script;
}

std::vector<const InputScript::Command*> InputScript::At(std::int64_t frame) const {
    std::vector<const Command*> found;
    for (const Command& c : commands) {
        if (c.frame == frame) found.push_back(&c);
    }
    return found;
}

std::int64_t InputScript::lastFrame() const {
    return commands.empty() ? 0 : commands.back().frame;
}

std::optional<std::int64_t> InputScript::quitFrame() const {
    for (const Command& c : commands) {
        if (c.kind == Kind::Quit) return c.frame;
    }
    return std::nullopt;
}
