/*
 * Turns a count of finished games into a text bar with the rate and the time left, and writes it
 * to a stream the caller owns. Update and Finish both take their text from Line. Update first
 * decides whether a line is due, by elapsed time on a terminal and by tenths of the total
 * elsewhere, and Finish consults the last tenth written.
 */
#include "league/ProgressBar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace league {

ProgressBar::ProgressBar(std::ostream& out, bool terminal, int total, Clock::time_point start)
    : out_(out), terminal_(terminal), total_(std::max(total, 0)), start_(start) {}

std::string ProgressBar::Line(int done, int total, double seconds) {
    constexpr int barWidth = 30;
    const double part = total > 0 ? double(done) / double(total) : 1.0;
    // The cast drops the fraction: 50 of 200 games gives 7.5, so 7 marks. The clamp keeps both
    // string lengths from going negative if done passes total.
    const int filled = std::clamp(int(part * barWidth), 0, barWidth);
    std::string line = "[" + std::string(std::size_t(filled), '#') +
                       std::string(std::size_t(barWidth - filled), '.') + "] ";
    char figures[128];
    const double rate = seconds > 0 ? double(done) / seconds : 0.0;
    if (done >= total) {
        std::snprintf(figures, sizeof figures, "%d/%d games, %.1f games/s, %.1f s", done, total,
                      rate, seconds);
    } else if (rate > 0) {
        // 50 of 200 games in 10 s is 5 games/s, so the other 150 need 30 s.
        const double left = double(total - done) / rate;
        std::snprintf(figures, sizeof figures, "%d/%d games, %.1f games/s, %.0f s left", done,
                      total, rate, std::ceil(left));
    } else {
        std::snprintf(figures, sizeof figures, "%d/%d games", done, total);
    }
    return line + figures;
}

void ProgressBar::Update(int done, Clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - start_).count();
    if (terminal_) {
        // The final count skips this limit, so a full bar is drawn however soon it follows.
        if (drawn_ && done < total_ && now - lastDrawn_ < std::chrono::milliseconds(100)) return;
        // The escape sequence clears what a longer earlier line left behind.
        out_ << '\r' << Line(done, total_, seconds) << "\x1b[K" << std::flush;
        lastDrawn_ = now;
        drawn_ = true;
        return;
    }
    // Integer division: of 25 games, 2 done is still tenth 0 and 3 done is tenth 1.
    const int tenth = total_ > 0 ? done * 10 / total_ : 10;
    if (tenth <= lastTenth_) return;
    lastTenth_ = tenth;
    out_ << Line(done, total_, seconds) << '\n' << std::flush;
}

// Off a terminal and without a note, nothing is written for a tenth that Update has already
// logged.
void ProgressBar::Finish(int done, const std::string& note, Clock::time_point now) {
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const std::string tail = note.empty() ? "" : " " + note;
    if (terminal_) {
        out_ << '\r' << Line(done, total_, seconds) << tail << "\x1b[K\n" << std::flush;
    } else if (!note.empty() || done * 10 / std::max(total_, 1) > lastTenth_) {
        out_ << Line(done, total_, seconds) << tail << '\n' << std::flush;
    }
}

}  // namespace league
