#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/GamePadInput.h"
#include "engine/Input.h"
#include "engine/Math.h"

// Scripted input for end-to-end runs: key presses, clicks, window sizes, screenshots and the end
// of the run, each at a frame. One command a line, "FRAME command arguments"; blank lines and
// lines starting with '#' are skipped.
//
//   120 key Left             the key goes down in frame 120 (and up again)
//   125 down Right           the key goes down in frame 125 and stays held ...
//   145 up Right             ... until it goes up in frame 145
//   130 click 360 480        the primary button goes down at pixel (360, 480) from the top left
//                            of the window, as its screenshots count (full screen: bars too)
//   140 resize 400 900       the window (or the headless screen) takes that size
//   150 screenshot a.png     a PNG of frame 150 as drawn
//   160 test-fill 0 ##########   a test aid: settles cells in row 0 of the player's board
//   200 quit                 the run ends after frame 200
//
// and a game pad, plugged in and out, its buttons (A B X Y LB RB Start Back, the D-pad's Up
// Down Left Right) and axes (LEFTX LEFTY RIGHTX RIGHTY TRIGGERLEFT TRIGGERRIGHT):
//
//   30 pad attach            a pad is plugged in (the first one plays)
//   40 pad press A           A goes down in frame 40 (and up again)
//   41 pad down Left         the D-pad's left goes down and stays held ...
//   50 pad up Left           ... until it goes up in frame 50
//   60 pad axis LEFTX 32767  the left stick is pushed right (-32768 .. 32767)
//   90 pad detach            the pad is unplugged
//   95 pad 2 attach          a second pad (1 to 4; "pad" alone is pad 1)
class InputScript final {
public:
    enum class Kind {
        Key,
        KeyDown,
        KeyUp,
        Click,
        Resize,
        Screenshot,
        Quit,
        TestFill,
        PadAttach,
        PadDetach,
        PadDown,
        PadUp,
        PadPress,
        PadAxis,
    };
    static constexpr int maxPads = 4;

    struct Command {
        std::int64_t frame = 0;
        Kind kind = Kind::Quit;
        engine::Key key = engine::Key::Unknown;
        engine::Vec2 point{};  // pixels from the top left
        int width = 0, height = 0;
        std::filesystem::path path;
        int row = 0;
        std::string pattern;  // 10 characters, '#' settles a cell, '.' leaves it
        int pad = 1;          // 1 .. maxPads
        engine::GamePadInput::Axis axis = engine::GamePadInput::Axis::LeftX;
        int value = 0;  // of the axis
        int line = 0;   // in the script file
    };

    // Reads a script of commands up to frame `endFrame` (the end of the run); on a mistake
    // answers nothing and says which line and why in `error`. A script without a command is a
    // mistake: a run that waits for its quit would never end.
    static std::optional<InputScript> Parse(std::istream& in, std::string& error,
                                            std::int64_t endFrame);
    static std::optional<InputScript> Load(const std::filesystem::path& file, std::string& error,
                                           std::int64_t endFrame);
    // The key of a name as scripts write it ("Left", "Space", "1", "P", "PadA", ...); Unknown if
    // none.
    static engine::Key KeyFromName(std::string_view name);
    // The pad key of a pad button as scripts write it ("A", "LB", "Start", "Left", ...); Unknown
    // if none.
    static engine::Key PadButtonFromName(std::string_view name);

    // The commands of one frame, in the order they were written.
    std::vector<const Command*> At(std::int64_t frame) const;
    // The last frame any command names (0 for an empty script).
    std::int64_t lastFrame() const;
    // The frame of the first quit, if any.
    std::optional<std::int64_t> quitFrame() const;

    std::vector<Command> commands;  // by frame, then in file order
};
