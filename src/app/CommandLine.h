#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What the tessilo program was asked to do. Parsing never exits or prints: the caller decides.
class CommandLine final {
public:
    enum class Action { Play, Help, Version, Error };

    static CommandLine Parse(const std::vector<std::string_view>& arguments);
    static CommandLine Parse(int argc, const char* const* argv);
    static std::string HelpText();

    Action action = Action::Play;
    std::string error;  // for Action::Error
    int frames = 0;     // quit after this many frames; 0 = run until the window closes
    std::filesystem::path screenshot;  // PNG written after the last frame, when not empty
};
