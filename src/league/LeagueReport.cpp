/*
 * Writes a league's results as CSV, JSON and Markdown. The CSV is made from the single games, the
 * other two from the finished summary together with the settings and the run's facts. Statistics
 * are taken from the summary as they are; the one rate worked out here is the games per second.
 * The small helpers round numbers for reading, while the JSON keeps the values unrounded.
 */
#include "league/LeagueReport.h"

#include <cmath>
#include <cstdio>
#include <ostream>
#include <sstream>

namespace league {

namespace {

// Rounds as printf does: 12.345 with one decimal gives "12.3". The decimal sign is that of the C
// locale, and WriteCsv needs it to be a point, since a comma would split the column.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// A rating as "+123" or "-45" (no "-0").
std::string Signed(double value) {
    // Rounding to an integer before choosing the sign is what removes "-0": -0.4 becomes 0 and
    // prints as "0", without a sign. Halves go away from zero, so 12.5 prints as "+13".
    const long rounded = std::lround(value);
    return (rounded > 0 ? "+" : "") + std::to_string(rounded);
}

// Four decimals would show very small values as 0.0000, so below 0.0001 two significant digits are
// written instead: 0.00000123 gives "1.2e-06", while 0.0234 stays "0.0234".
std::string PValue(double p) {
    if (p < 0.0001) {
        char text[32];
        std::snprintf(text, sizeof text, "%.1e", p);
        return text;
    }
    return Fixed(p, 4);
}

// Ranges are written out in full and the order is kept: levels given as "0-2,6" come back as
// "0,1,2,6".
std::string LevelList(const std::vector<int>& levels) {
    std::string text;
    for (int level : levels)
        text += (text.empty() ? "" : ",") + std::to_string(level);
    return text;
}

}  // namespace

// The fields are numbers or the word "draw", so nothing needs quoting. The first column is the
// place in the schedule, not the row, and can have gaps when games were dropped by a stop.
void LeagueReport::WriteCsv(std::ostream& out, const std::vector<GameResult>& games) {
    // These 18 names must stay in the order in which the loop below streams the values; nothing
    // else ties a column to its name.
    out << "game,level_a,level_b,seed,board_a,winner,seconds,frames,"
           "pieces_a,pieces_b,lines_a,lines_b,attack_a,attack_b,item_attacks_a,item_attacks_b,"
           "garbage_taken_a,garbage_taken_b\n";
    for (const GameResult& g : games) {
        // The winner column holds the winning level itself, not a or b: if level 5 beats level 2
        // it reads 5, whichever board it played on.
        out << g.plan.index << ',' << g.plan.levelA << ',' << g.plan.levelB << ',' << g.plan.seed
            << ',' << (g.plan.aOnBoard1 ? 1 : 2) << ','
            << (g.winner ? std::to_string(*g.winner) : "draw") << ',' << Fixed(g.seconds, 3) << ','
            << g.frames << ',' << g.a.pieces << ',' << g.b.pieces << ',' << g.a.lines << ','
            << g.b.lines << ',' << g.a.garbageSent << ',' << g.b.garbageSent << ','
            << g.a.itemAttacksSent << ',' << g.b.itemAttacksSent << ',' << g.a.garbageTaken << ','
            << g.b.garbageTaken << '\n';
    }
}

// The names are string views, which must become strings before they can be joined to the literals
// with +.
std::string LeagueReport::BattleOptions(const Settings& s) {
    return "items " + std::string(ItemRateName(s.itemRate)) + ", attacks " +
           (s.attacks ? "on" : "off") + ", blocks " + (s.complexBlocks ? "complex" : "simple") +
           ", sequences " + (s.differentSequences ? "different" : "shared") + ", speed " +
           std::string(GameSpeedName(s.gameSpeed));
}

// Neither the output folder nor the requested number of threads is among the settings written; the
// threads appear under "run".
nlohmann::json LeagueReport::Json(const Settings& s, const Summary& summary, const RunFacts& run) {
    nlohmann::json json;
    // The library turns a braced list into an object when every element is a pair that starts with
    // a string, so each entry here has to keep the form of a name and one value.
    json["settings"] = {
        {"levels", s.levels},
        {"gamesPerPair", s.gamesPerPair},
        {"seed", s.seed},
        {"maxSeconds", s.maxSeconds},
        {"priorDraws", s.priorDraws},
        {"items", ItemRateName(s.itemRate)},
        {"attacks", s.attacks},
        {"blocks", s.complexBlocks ? "complex" : "simple"},
        {"sequences", s.differentSequences ? "different" : "shared"},
        {"speed", GameSpeedName(s.gameSpeed)},
    };
    json["games"] = {{"planned", summary.gamesPlanned},       {"played", summary.gamesPlayed},
                     {"complete", summary.complete()},        {"draws", summary.draws},
                     {"drawsByTimeCap", summary.cappedGames}, {"gameSeconds", summary.gameSeconds}};
    json["ratingsConverged"] = summary.ratingsConverged;
    // Made an array explicitly, so that an empty list is written as [] and not as null. The same
    // holds for the pairs and the neighbours below.
    nlohmann::json levels = nlohmann::json::array();
    for (const Summary::Level& l : summary.levels) {
        levels.push_back({{"level", l.level},
                          {"rating", l.rating},
                          {"ratingLow", l.ratingLow},
                          {"ratingHigh", l.ratingHigh},
                          {"games", l.games},
                          {"wins", l.wins},
                          {"losses", l.losses},
                          {"draws", l.draws},
                          {"gameSeconds", l.seconds},
                          {"pieces", l.pieces},
                          {"lines", l.lines},
                          {"attack", l.garbageSent},
                          {"itemAttacks", l.itemAttacksSent},
                          {"garbageTaken", l.garbageTaken},
                          {"piecesPerSecond", l.piecesPerSecond},
                          {"linesPerMinute", l.linesPerMinute},
                          {"attacksPerMinute", l.attacksPerMinute},
                          {"attackPerPiece", l.attackPerPiece}});
    }
    json["levels"] = std::move(levels);
    nlohmann::json pairs = nlohmann::json::array();
    for (const Summary::Pair& p : summary.pairs) {
        // The inner braces hold two numbers and so become arrays, level a first in both "levels"
        // and "wins". The score is level a's alone; level b's is 1 less that value.
        pairs.push_back({{"levels", {p.levelA, p.levelB}},
                         {"games", p.games},
                         {"wins", {p.winsA, p.winsB}},
                         {"draws", p.draws},
                         {"scoreA", p.scoreA()}});
    }
    json["pairs"] = std::move(pairs);
    nlohmann::json neighbours = nlohmann::json::array();
    for (const Summary::Neighbours& n : summary.neighbours) {
        neighbours.push_back({{"lower", n.lower},
                              {"upper", n.upper},
                              {"games", n.games},
                              {"upperWins", n.upperWins},
                              {"lowerWins", n.lowerWins},
                              {"draws", n.draws},
                              {"upperWinRate", n.upperWinRate},
                              {"pValue", n.pValue},
                              {"significant", n.significant}});
    }
    json["neighbours"] = std::move(neighbours);
    // 300 games in 60 s give 5.0 games per second. A wall time of zero gives 0.0, because JSON has
    // no way to write the infinity or NaN of a division by zero.
    json["run"] = {
        {"threads", run.threads},
        {"wallSeconds", run.wallSeconds},
        {"stopped", run.stopped},
        {"gamesPerSecond", run.wallSeconds > 0 ? summary.gamesPlayed / run.wallSeconds : 0.0}};
    return json;
}

// Built as one string, so that the same text can go to the file and to the screen.
std::string LeagueReport::Markdown(const Settings& s, const Summary& summary, const RunFacts& run) {
    std::ostringstream md;
    md << "# Computer league\n\n";
    md << "Levels " << LevelList(s.levels) << ", " << s.gamesPerPair
       << " games a pair (each seed from both boards), seeds from " << s.seed << ", at most "
       << Fixed(s.maxSeconds, 0) << " s of game time a game (then a draw); " << BattleOptions(s)
       << ".\n\n";
    md << summary.gamesPlayed << " of " << summary.gamesPlanned << " games played"
       << (summary.complete() ? "" : " (stopped early)") << ", " << summary.draws << " drawn ("
       << summary.cappedGames << " by the time cap), " << Fixed(summary.gameSeconds / 3600, 1)
       << " h of game time in " << Fixed(run.wallSeconds, 1) << " s on " << run.threads
       << (run.threads == 1 ? " thread" : " threads") << ".\n\n";
    md << "| level | rating | 95 % interval | games | wins | losses | draws | pieces/s | "
          "lines/min | attack/min | attack/piece |\n";
    // The header, this alignment row and the rows of the loop must all have the same eleven
    // columns, or the table breaks. The interval, being text, is the one column not aligned to the
    // right.
    md << "|---:|---:|---|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const Summary::Level& l : summary.levels) {
        md << "| " << l.level << " | " << Signed(l.rating) << " | " << Signed(l.ratingLow) << " to "
           << Signed(l.ratingHigh) << " | " << l.games << " | " << l.wins << " | " << l.losses
           << " | " << l.draws << " | " << Fixed(l.piecesPerSecond, 2) << " | "
           << Fixed(l.linesPerMinute, 1) << " | " << Fixed(l.attacksPerMinute, 1) << " | "
           << Fixed(l.attackPerPiece, 3) << " |\n";
    }
    // A fit that did not converge is still printed in the table above, so this sentence is where
    // the reader is warned about its ratings.
    md << "\nRatings: Bradley-Terry on the Elo scale, the levels' average at 0, with "
       << Fixed(s.priorDraws, 0) << (s.priorDraws == 1 ? " drawn game" : " drawn games")
       << " added to each pair" << (summary.ratingsConverged ? "" : " (the fit did not converge)")
       << ". Attack: garbage rows sent.\n\n";
    md << "| pair | games | upper wins | lower wins | draws | upper's win rate | p-value |\n";
    md << "|---|---:|---:|---:|---:|---:|---:|\n";
    for (const Summary::Neighbours& n : summary.neighbours) {
        // The rate is kept as a fraction and scaled here: 0.625 is shown as "62.5 %". The star
        // follows the flag set by the summary, so the test is not repeated on the rounded p-value.
        md << "| " << n.upper << " over " << n.lower << " | " << n.games << " | " << n.upperWins
           << " | " << n.lowerWins << " | " << n.draws << " | " << Fixed(n.upperWinRate * 100, 1)
           << " % | " << PValue(n.pValue) << (n.significant ? " *" : "") << " |\n";
    }
    // The threshold is printed from the constant that the summary tests against, so the note
    // cannot drift from the stars.
    md << "\nWin rate: wins and half the draws. p-value: the exact one-sided sign test (draws "
          "left out) that the upper level of the pair, the later one in the list, is the "
          "stronger; * below "
       << Summary::significance << ".\n";
    return md.str();
}

}  // namespace league
