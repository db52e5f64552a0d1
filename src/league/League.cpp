/*
 * Plays the scheduled games, rates them and writes the results in four files. The folder is made
 * first, so a bad path fails before any game is played. One Summary feeds the JSON, the Markdown
 * and the chart, so they agree with each other. A file that fails is remembered, but the remaining
 * ones are still attempted.
 */
#include "league/League.h"

#include <chrono>
#include <fstream>
#include <ostream>
#include <system_error>

#include "league/LeagueChart.h"
#include "league/LeagueReport.h"
#include "league/LeagueRun.h"
#include "league/LeagueSummary.h"
#include "league/ProgressBar.h"

namespace league {

namespace {

// The stream is closed before it is tested, because buffered text may reach the disk only then and
// a full disk would otherwise go unnoticed.
bool WriteText(const std::filesystem::path& file, const std::string& text, std::ostream& err) {
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
    stream.close();
    if (!stream) {
        err << "tessilo: " << file.string() << " could not be written\n";
        return false;
    }
    return true;
}

}  // namespace

int Run(const Settings& settings, std::ostream& out, std::ostream& err,
        const std::atomic<bool>& stop, bool terminal) {
    std::error_code ec;
    std::filesystem::create_directories(settings.out, ec);
    if (ec) {
        err << "tessilo: cannot make the folder " << settings.out.string() << ": " << ec.message()
            << "\n";
        return 1;
    }
    const int total = int(Schedule(settings).size());
    const auto start = std::chrono::steady_clock::now();
    ProgressBar bar(err, terminal, total, start);
    bar.Update(0, start);
    const std::vector<GameResult> games =
        LeagueRun::Play(settings, &stop, [&bar](int done, int) { bar.Update(done); });
    RunFacts run;
    run.threads = settings.threadCount();
    run.wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Read after play has ended, so a stop set during the very last game also counts as stopped.
    run.stopped = stop.load();
    bar.Finish(int(games.size()), run.stopped ? "(stopped: the games finished are kept)" : "");

    const Summary summary = Summary::Of(settings, games);
    bool written = true;
    {
        std::ofstream csv(settings.out / "games.csv", std::ios::binary | std::ios::trunc);
        LeagueReport::WriteCsv(csv, games);
        csv.close();
        if (!csv) {
            err << "tessilo: " << (settings.out / "games.csv").string()
                << " could not be written\n";
            written = false;
        }
    }
    const std::string markdown = LeagueReport::Markdown(settings, summary, run);
    // `&=` evaluates its right side even when `written` is already false, which `&&` would not do.
    written &= WriteText(settings.out / "summary.json",
                         LeagueReport::Json(settings, summary, run).dump(2) + "\n", err);
    written &= WriteText(settings.out / "summary.md", markdown, err);
    written &= LeagueChart::Write(settings.out / "league.png", settings, summary, err);
    out << markdown << "\nWritten to " << settings.out.string()
        << ": games.csv, summary.json, summary.md, league.png\n";
    // A failed write outranks an early stop: the answer is then 1, not 130.
    if (!written) return 1;
    return run.stopped ? 130 : 0;
}

}  // namespace league
