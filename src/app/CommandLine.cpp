#include "app/CommandLine.h"

#include <charconv>

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
    std::vector<std::string_view> arguments;
    for (int i = 1; i < argc; ++i)
        arguments.emplace_back(argv[i]);
    return Parse(arguments);
}

CommandLine CommandLine::Parse(const std::vector<std::string_view>& arguments) {
    CommandLine result;
    auto fail = [&result](std::string message) {
        result.action = Action::Error;
        result.error = std::move(message);
        return result;
    };
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string_view argument = arguments[i];
        std::string_view name = argument, value;
        bool inlineValue = false;
        if (std::size_t eq = argument.find('=');
            argument.starts_with("--") && eq != argument.npos) {
            name = argument.substr(0, eq);
            value = argument.substr(eq + 1);
            inlineValue = true;
        }
        // The value of an option: after '=' or the next argument.
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= arguments.size()) return false;
            value = arguments[++i];
            return true;
        };
        if (name == "--help" || name == "-h") {
            if (inlineValue) return fail("option --help takes no value");
            result.action = Action::Help;
            return result;
        }
        if (name == "--version") {
            if (inlineValue) return fail("option --version takes no value");
            result.action = Action::Version;
            return result;
        }
        if (name == "--frames") {
            if (!takeValue()) return fail("option --frames needs a number of frames");
            int frames = 0;
            auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), frames);
            if (status != std::errc() || end != value.data() + value.size() || frames < 1) {
                return fail("option --frames needs a whole number above 0, not \"" +
                            std::string(value) + "\"");
            }
            result.frames = frames;
        } else if (name == "--screenshot") {
            if (!takeValue() || value.empty()) return fail("option --screenshot needs a file name");
            result.screenshot = std::filesystem::path(std::string(value));
        } else {
            return fail("unknown argument \"" + std::string(argument) + "\"");
        }
    }
    return result;
}

std::string CommandLine::HelpText() {
    return "Usage: tessilo [options]\n"
           "\n"
           "Tessilo, a falling-block puzzle game. For now the window shows the \"WindowTest\"\n"
           "scene, which proves the window, its drawing and its texts; the game's scenes\n"
           "follow.\n"
           "\n"
           "Options:\n"
           "  --frames N         quit after N frames (30 frames a second)\n"
           "  --screenshot FILE  save a PNG picture of the window after the last frame\n"
           "  --help             show this help and quit\n"
           "  --version          show the version and quit\n"
           "\n"
           "Environment:\n"
           "  TESSILO_RENDERER=software  draw with SDL's software renderer (for example under\n"
           "                             Xvfb)\n";
}
