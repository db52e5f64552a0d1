/*
 * Spreads the schedule over worker threads, the calling thread among them. Each worker draws the
 * next index from a shared counter and stores the result in that index's own slot, so the slots
 * need no lock and schedule order survives.
 */
#include "league/LeagueRun.h"

#include <algorithm>
#include <mutex>
#include <optional>
#include <thread>

namespace league {

std::vector<GameResult> LeagueRun::Play(const Settings& settings, const std::atomic<bool>* stop,
                                        const Progress& progress) {
    const std::vector<GamePlan> schedule = Schedule(settings);
    const int total = int(schedule.size());
    std::vector<std::optional<GameResult>> results(schedule.size());
    std::atomic<int> next{0};
    std::mutex reporting;
    int done = 0;
    auto work = [&] {
        while (!(stop && stop->load())) {
            const int index = next.fetch_add(1);
            if (index >= total) return;
            std::optional<GameResult> result =
                PlayGame(schedule[std::size_t(index)], settings, stop);
            if (!result) continue;
            results[std::size_t(index)] = std::move(result);
            // Guards the count and the callback together, so the reported numbers rise one by one.
            const std::lock_guard lock(reporting);
            ++done;
            if (progress) progress(done, total);
        }
    };
    // With 3 games and 8 threads asked for, 3 run. The inner max keeps the upper bound from
    // falling below 1 for an empty schedule.
    const int threads = std::clamp(settings.threadCount(), 1, std::max(total, 1));
    std::vector<std::jthread> workers;
    for (int t = 1; t < threads; ++t)
        workers.emplace_back(work);
    work();
    workers.clear();  // joins them
    std::vector<GameResult> finished;
    for (std::optional<GameResult>& result : results) {
        if (result) finished.push_back(std::move(*result));
    }
    return finished;
}

}  // namespace league
