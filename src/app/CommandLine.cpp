#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

#include "app/AppIcon.h"
#include "engine/Engine.h"
#include "input/ControlSettings.h"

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
        auto flag = [&](std::string_view option) -> bool {
            if (!inlineValue) return true;
            fail("option " + std::string(option) + " takes no value");
            return false;
        };
        if (name == "--help" || name == "-h") {
            if (!flag("--help")) return result;
            result.action = Action::Help;
            return result;
        }
        if (name == "--version") {
            if (!flag("--version")) return result;
            result.action = Action::Version;
            return result;
        }
        if (name == "--write-icon") {
            if (!takeValue() || value.empty()) return fail("option --write-icon needs a file name");
            result.action = Action::WriteIcon;
            result.iconFile = std::filesystem::path(std::string(value));
            continue;
        }
        if (name == "--icon-size") {
            const std::string range =
                std::to_string(AppIcon::minSize) + " to " + std::to_string(AppIcon::maxSize);
            if (!takeValue()) return fail("option --icon-size needs a number of pixels");
            int pixels = 0;
            auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), pixels);
            if (status != std::errc() || end != value.data() + value.size() ||
                pixels < AppIcon::minSize || pixels > AppIcon::maxSize) {
                return fail("option --icon-size needs a number of pixels from " + range +
                            ", not \"" + std::string(value) + "\"");
            }
            result.iconSize = pixels;
            continue;
        }
        if (name == "--data-folder") {
            if (!flag("--data-folder")) return result;
            result.action = Action::DataFolder;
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
        } else if (name == "--seconds") {
            if (!takeValue()) return fail("option --seconds needs a number of seconds");
            double seconds = 0;
            auto [end, status] =
                std::from_chars(value.data(), value.data() + value.size(), seconds);
            // A day of game time is far more than any run needs and keeps the frames in range.
            if (status != std::errc() || end != value.data() + value.size() ||
                !std::isfinite(seconds) || seconds <= 0 || seconds > 86400) {
                return fail(
                    "option --seconds needs a number of seconds above 0 (at most 86400), "
                    "not \"" +
                    std::string(value) + "\"");
            }
            result.seconds = seconds;
        } else if (name == "--seed") {
            if (!takeValue()) return fail("option --seed needs a number");
            std::uint64_t seed = 0;
            auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), seed);
            if (status != std::errc() || end != value.data() + value.size() || value.empty()) {
                return fail(
                    "option --seed needs a whole number from 0 to 18446744073709551615, "
                    "not \"" +
                    std::string(value) + "\"");
            }
            result.seed = seed;
        } else if (name == "--scene") {
            if (!takeValue() || value.empty()) return fail("option --scene needs a scene name");
            result.scene = std::string(value);
        } else if (name == "--prefs") {
            if (!takeValue() || value.empty()) return fail("option --prefs needs a file name");
            result.prefs = std::filesystem::path(std::string(value));
        } else if (name == "--script") {
            if (!takeValue() || value.empty()) return fail("option --script needs a file name");
            result.script = std::filesystem::path(std::string(value));
        } else if (name == "--headless") {
            if (!flag("--headless")) return result;
            result.headless = true;
        } else if (name == "--timing") {
            if (!flag("--timing")) return result;
            result.timing = true;
        } else if (name == "--autoplay" || name == "--ai-level") {
            const std::string option(name);
            if (!takeValue()) return fail("option " + option + " needs a computer level, 0 to 7");
            int level = -1;
            auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), level);
            if (status != std::errc() || end != value.data() + value.size() || level < 0 ||
                level > 7) {
                return fail("option " + option + " needs a computer level from 0 to 7, not \"" +
                            std::string(value) + "\"");
            }
            (name == "--autoplay" ? result.autoplay : result.aiLevel) = level;
        } else if (name == "--controls") {
            if (!takeValue() || !ControlSettings::PresetFromName(value)) {
                return fail("option --controls needs classic, modern or custom, not \"" +
                            std::string(value) + "\"");
            }
            result.controls = std::string(value);
        } else if (name == "--until-over") {
            if (!flag("--until-over")) return result;
            result.untilOver = true;
        } else if (name == "--capture") {
            if (!flag("--capture")) return result;
            result.capture = true;
        } else if (name == "--broadcast") {
            if (!takeValue() || value.empty())
                return fail("option --broadcast needs an address, e.g. 127.255.255.255");
            result.broadcast = std::string(value);
        } else if (name == "--broadcast-port" || name == "--net-port") {
            const std::string option(name);
            if (!takeValue()) return fail("option " + option + " needs a port number");
            unsigned port = 0;
            auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), port);
            if (status != std::errc() || end != value.data() + value.size() || port < 1 ||
                port > 65535) {
                return fail("option " + option + " needs a port number from 1 to 65535, not \"" +
                            std::string(value) + "\"");
            }
            (name == "--net-port" ? result.netPort : result.broadcastPort) =
                static_cast<std::uint16_t>(port);
        } else if (name == "--net-speed") {
            if (!takeValue()) return fail("option --net-speed needs a factor");
            double speed = 0;
            auto [end, status] = std::from_chars(value.data(), value.data() + value.size(), speed);
            if (status != std::errc() || end != value.data() + value.size() ||
                !std::isfinite(speed) || speed <= 0 || speed > 100) {
                return fail("option --net-speed needs a factor above 0 (at most 100), not \"" +
                            std::string(value) + "\"");
            }
            result.networkSpeed = speed;
        } else if (name == "--host") {
            if (!flag("--host")) return result;
            result.host = true;
        } else if (name == "--join") {
            if (!takeValue() || value.empty()) return fail("option --join needs an address");
            result.join = std::string(value);
        } else if (name == "--join-first") {
            if (!flag("--join-first")) return result;
            result.joinFirst = true;
        } else if (name == "--screenshot") {
            if (!takeValue() || value.empty()) return fail("option --screenshot needs a file name");
            result.screenshot = std::filesystem::path(std::string(value));
        } else {
            return fail("unknown argument \"" + std::string(argument) + "\"");
        }
    }
    // Writing the icon plays nothing, so the game's options beside it change nothing.
    if (result.action == Action::WriteIcon) return result;
    if (result.iconSize) return fail("option --icon-size goes with --write-icon");
    if (int(result.host) + int(result.join.has_value()) + int(result.joinFirst) > 1) {
        return fail("options --host, --join and --join-first exclude each other");
    }
    if (result.headless && !result.screenshot.empty()) {
        return fail("option --screenshot needs the window; it cannot be used with --headless");
    }
    if (result.headless && result.frames == 0 && result.seconds == 0 && result.script.empty() &&
        !result.untilOver) {
        return fail(
            "option --headless needs --frames, --seconds or --script (or --until-over), to "
            "know when to end");
    }
    if (result.headless && result.capture) {
        return fail("option --capture needs the window; it cannot be used with --headless");
    }
    if (result.headless && result.timing) {
        return fail("option --timing measures the window; it cannot be used with --headless");
    }
    return result;
}

int CommandLine::frameLimit() const {
    int limit = frames;
    if (seconds > 0) {
        // Whole frames, with the same tolerance as the game's own waits.
        const int bySeconds = std::max(1, engine::FramesFor(seconds));
        limit = limit > 0 ? std::min(limit, bySeconds) : bySeconds;
    }
    return limit;
}

std::string CommandLine::HelpText() {
    return "Usage: tessilo [options]\n"
           "\n"
           "Tessilo, a falling-block puzzle game. Arrow keys move and drop, Up turns, Space\n"
           "drops, 1 and 2 hold, Escape or P pauses. A game pad plays too: the D-pad or the\n"
           "left stick moves and steps down, A and B turn, Y or up drops, LB and RB hold,\n"
           "Start pauses, Back is the back key; unplugging it pauses the game. Pads that SDL\n"
           "does not know are described in a gamecontrollerdb.txt in the data folder or in\n"
           "$XDG_CONFIG_HOME/tessilo/ (else ~/.config/tessilo/), whose mappings win.\n"
           "\n"
           "Options:\n"
           "  --scene NAME       start in scene NAME (default \"MainMenu\"; also \"ClassicMode\",\n"
           "                     \"AIBattleMode\", \"Demo\", \"WindowTest\"; for developers\n"
           "                     \"ShapeMaker\")\n"
           "  --headless         run without window or sound and print a JSON summary of the\n"
           "                     boards at the end (needs --frames or --seconds, a script\n"
           "                     that quits, or --until-over)\n"
           "  --frames N         quit after N frames (30 frames a second)\n"
           "  --seconds S        quit after S seconds of game time\n"
           "  --seed N           seed the random source (a whole number), for repeatable games\n"
           "  --prefs FILE       keep settings and records in FILE (an SQLite file); default\n"
           "                     the user's data folder, or memory only with --headless\n"
           "  --script FILE      scripted input, one command a line: \"FRAME key NAME\"\n"
           "                     (a press), \"FRAME down NAME\" and \"FRAME up NAME\" (held\n"
           "                     from one frame to another),\n"
           "                     \"FRAME click X Y\" (pixels from the top left),\n"
           "                     \"FRAME resize W H\", \"FRAME screenshot PATH\", \"FRAME quit\",\n"
           "                     and, as a test aid, \"FRAME test-fill ROW PATTERN\" (settles\n"
           "                     cells in a board row, PATTERN of 10 '#' or '.' from column 1).\n"
           "                     A game pad: \"FRAME pad attach\" and \"FRAME pad detach\"\n"
           "                     (plugged in and out), \"FRAME pad down|up|press BUTTON\"\n"
           "                     (A, B, X, Y, LB, RB, Start, Back; Up, Down, Left, Right of\n"
           "                     the D-pad), \"FRAME pad axis AXIS VALUE\" (LEFTX, LEFTY,\n"
           "                     RIGHTX, RIGHTY, TRIGGERLEFT, TRIGGERRIGHT; -32768 to 32767);\n"
           "                     \"FRAME pad 2 attach\" and so on, pads 1 to 4. With the\n"
           "                     window they are SDL virtual pads, whose events come as a\n"
           "                     real pad's; with --headless they go straight to the game's\n"
           "                     pad input. The window then runs as fast as it can, not in\n"
           "                     real time (a network battle still keeps to real time)\n"
           "  --autoplay LEVEL   a computer player of LEVEL (0 to 7, as the battle menu's\n"
           "                     levels) plays the player's board\n"
           "  --ai-level LEVEL   the computer opponent plays at LEVEL instead of the stored\n"
           "                     level (records still go under the stored level)\n"
           "  --controls KEYS    play with the classic keys (the default), the modern ones\n"
           "                     (held keys repeat, Down steps, Up/X and Z turn, C and V\n"
           "                     hold) or the custom ones of the options, for this run only\n"
           "  --until-over       end the run when the match is over (--frames and --seconds\n"
           "                     still end it sooner)\n"
           "  --host             start in the network lobby, hosting a battle for two\n"
           "  --join ADDRESS     start in the network lobby, joining the battle at ADDRESS\n"
           "  --join-first       start in the network lobby, joining the first battle found\n"
           "                     (with --autoplay a computer plays this device's board)\n"
           "  --broadcast ADDR   announce and look for battles at ADDR instead of the local\n"
           "                     network's broadcast (127.255.255.255 keeps to this machine; a\n"
           "                     loopback address also keeps the game's server to loopback)\n"
           "  --broadcast-port N the discovery port (default 21319)\n"
           "  --net-port N       the lobby and game port (default 21320)\n"
           "  --net-speed F      a headless run on the network keeps to F times real time\n"
           "                     (default 1)\n"
           "  --screenshot FILE  save a PNG picture of the window after the last frame\n"
           "  --capture          developer picture makers: \"c\" saves the screen as a store\n"
           "                     picture (i6+0.png, ...), \"s\" the main camera's view with a\n"
           "                     transparent background (Capture-0.png, ...), \"q\" restarts\n"
           "                     their numbering\n"
           "  --timing           print the CPU time per frame (median, 99th percentile) at\n"
           "                     the end; the window runs as fast as it can, not in real\n"
           "                     time (a network battle still keeps to real time)\n"
           "  --help             show this help and quit\n"
           "  --version          show the version and quit\n"
           "  --write-icon FILE  write the program's icon as a PNG picture and quit\n"
           "  --icon-size N      with --write-icon: the icon's width and height in pixels\n"
           "                     (16 to 1024, default 128)\n"
           "  --data-folder      show the folder the game reads its data from and quit\n"
           "\n"
           "Environment:\n"
           "  TESSILO_RENDERER=software  draw with SDL's software renderer (for example under\n"
           "                             Xvfb)\n"
           "  TESSILO_BROADCAST_ADDRESS  as --broadcast\n";
}
