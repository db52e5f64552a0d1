#include "input/KeyRepeat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One character a frame for each key: 'v' goes down (and stays held), '=' held, '^' goes up,
// 't' a tap (down and up before the frame), '.' untouched.
struct Track {
    std::string left, right, down;
};

KeyRepeat::Keys KeysAt(const Track& track, std::size_t frame) {
    const auto at = [frame](const std::string& s) { return frame < s.size() ? s[frame] : '.'; };
    const auto isDown = [](char c) { return c == 'v' || c == 't'; };
    const auto isHeld = [](char c) { return c == 'v' || c == '='; };
    return {isDown(at(track.left)),  isHeld(at(track.left)), isDown(at(track.right)),
            isHeld(at(track.right)), isDown(at(track.down)), isHeld(at(track.down))};
}

// The sideways steps of each frame as text: 'L'/'R' per step, 'W' to the wall, '.' none;
// frames are separated by spaces when a frame has more than one step.
std::vector<std::string> Play(KeyTiming timing, const Track& track, std::size_t frames) {
    KeyRepeat repeat(timing);
    std::vector<std::string> out;
    for (std::size_t f = 0; f < frames; ++f) {
        const KeyRepeat::Steps s = repeat.Update(KeysAt(track, f));
        std::string text;
        const auto put = [&text](int steps, char c) {
            if (steps == KeyRepeat::toWall) text += 'W';
            for (int i = 0; i < steps; ++i)
                text += c;
        };
        put(s.left, 'L');
        put(s.right, 'R');
        put(s.down, 'D');
        out.push_back(text.empty() ? "." : text);
    }
    return out;
}

std::vector<std::string> Frames(std::initializer_list<const char*> frames) {
    return {frames.begin(), frames.end()};
}

TEST(KeyRepeat, AHeldSidewaysKeyRepeatsAfterTheDelayAtTheRate) {
    struct Case {
        const char* name;
        KeyTiming timing;
        Track track;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"defaults: a step, then after 5 frames one a frame",
         {5, 1, 1},
         {"", "v=======", ""},
         Frames({"R", ".", ".", ".", ".", "R", "R", "R"})},
        {"rate 2",
         {3, 2, 1},
         {"", "v=======", ""},
         Frames({"R", ".", ".", "R", ".", "R", ".", "R"})},
        {"no delay", {0, 1, 1}, {"v===", "", ""}, Frames({"L", "L", "L", "L"})},
        {"rate 0 slides to the wall once the delay is over",
         {2, 0, 1},
         {"v===", "", ""},
         Frames({"L", ".", "W", "W"})},
        {"no delay and rate 0: to the wall at the press",
         {0, 0, 1},
         {"v=", "", ""},
         Frames({"W", "W"})},
        {"a tap moves once", {0, 1, 1}, {"t...", "", ""}, Frames({"L", ".", ".", "."})},
        {"let go before the delay: no repeat",
         {3, 1, 1},
         {"v=^...", "", ""},
         Frames({"L", ".", ".", ".", ".", "."})},
        {"the other direction takes over at once and hands back on release",
         {2, 1, 1},
         {"v=========", "..v==^....", ""},
         Frames({"L", ".", "R", ".", "R", "L", ".", "L", "L", "L"})},
        {"both in one frame: left, then right leads",
         {1, 1, 1},
         {"v==", "v==", ""},
         Frames({"LR", "R", "R"})},
        {"a held step-down key steps at its own rate, with no delay",
         {5, 1, 3},
         {"", "", "v======^"},
         Frames({"D", ".", ".", "D", ".", ".", "D", "."})},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Play(c.timing, c.track, c.want.size()), c.want) << c.name;
    }
}

TEST(KeyRepeat, StepsDownWhileSlidingWithoutDisturbingEitherCount) {
    // Right held from frame 0, Down from frame 2: both keep their own counts.
    const auto got = Play({2, 1, 2}, {"", "v=====", "..v==="}, 6);
    EXPECT_EQ(got, Frames({"R", ".", "RD", "R", "RD", "R"}));
}

}  // namespace
