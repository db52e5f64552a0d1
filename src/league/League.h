#pragma once

#include <atomic>
#include <iosfwd>

#include "league/LeagueSettings.h"

namespace league {

// `tessilo --league`: plays the league, with its progress on `err`, and writes games.csv,
// summary.json, summary.md and league.png into the settings' folder; prints the summary on
// `out`. Setting `stop` (Ctrl+C) ends it early with the games finished so far. Answers the
// exit code: 0 done, 1 a file could not be written, 130 stopped early (the files written).
int Run(const Settings& settings, std::ostream& out, std::ostream& err,
        const std::atomic<bool>& stop, bool terminal);

}  // namespace league
