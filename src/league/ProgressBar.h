#pragma once

#include <chrono>
#include <iosfwd>
#include <string>

namespace league {

// The league's progress on standard error: games done, games a second and the time left. On a
// terminal one line redrawn in place (at most ten times a second); otherwise, as in a log, a
// line at every tenth of the games.
class ProgressBar final {
public:
    using Clock = std::chrono::steady_clock;

    ProgressBar(std::ostream& out, bool terminal, int total,
                Clock::time_point start = Clock::now());
    void Update(int done, Clock::time_point now = Clock::now());
    // Ends the line (a terminal's), with `note` after the figures when it is not empty.
    void Finish(int done, const std::string& note = {}, Clock::time_point now = Clock::now());

    // The line for `done` of `total` games after `seconds` of wall time.
    static std::string Line(int done, int total, double seconds);

private:
    std::ostream& out_;
    bool terminal_;
    int total_;
    Clock::time_point start_;
    Clock::time_point lastDrawn_{};
    int lastTenth_ = 0;
    bool drawn_ = false;
};

}  // namespace league
