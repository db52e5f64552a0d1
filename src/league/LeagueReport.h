#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "league/LeagueGame.h"
#include "league/LeagueSettings.h"
#include "league/LeagueSummary.h"

namespace league {

// How a league's run went, beside its results: only this depends on the machine.
struct RunFacts {
    int threads = 1;
    double wallSeconds = 0;
    bool stopped = false;  // stopped early (Ctrl+C)
};

// The files of a league's report.
class LeagueReport final {
public:
    // games.csv: a header line, then one line a game in schedule order.
    static void WriteCsv(std::ostream& out, const std::vector<GameResult>& games);
    // summary.json: the settings, the games' count, the levels, every pair, the neighbours and,
    // under "run", the run's facts.
    static nlohmann::json Json(const Settings& settings, const Summary& summary,
                               const RunFacts& run);
    // summary.md (and what the program prints): the settings, the levels' table and the
    // neighbours' table in Markdown.
    static std::string Markdown(const Settings& settings, const Summary& summary,
                                const RunFacts& run);
    // The battle options as the report names them ("items normal, attacks on, ...").
    static std::string BattleOptions(const Settings& settings);
};

}  // namespace league
