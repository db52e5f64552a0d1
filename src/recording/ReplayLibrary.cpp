/*
 * Names, lists and clears the replay files of one folder. NextFile hands out a path without
 * creating the file, so the name is not reserved until something is written there. Prune and List
 * work in file name order, which follows the time because TimeStamp puts the year first and pads
 * its numbers with zeros. With an empty folder NextFile answers just a file named for the run, and
 * Prune and RemoveLeftovers return at once.
 */
#include "recording/ReplayLibrary.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <system_error>

#include "engine/Engine.h"
#include "replay/ReplayFile.h"

// Local time as it shows in a file name: 2026-12-24_21-30-05.
std::string ReplayLibrary::TimeStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
    return text;
}

namespace {

std::vector<std::filesystem::path> ReplayFiles(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // A folder that is missing or cannot be opened gives the end iterator here, so Prune and List
    // get an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec) && entry.path().extension() == ReplayLibrary::extension)
            files.push_back(entry.path());
    }
    // Their names begin with the time: in name order, oldest first.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

ReplayLibrary& ReplayLibrary::share(engine::Engine& engine) {
    return engine.Shared<ReplayLibrary>([] { return std::make_unique<ReplayLibrary>(); });
}

std::filesystem::path ReplayLibrary::FolderBeside(const std::filesystem::path& store) {
    return store.parent_path() / "replays";
}

std::optional<std::filesystem::path> ReplayLibrary::NextFile(std::string_view mode) {
    if (nextFile) {
        std::optional<std::filesystem::path> file = std::move(nextFile);
        // A moved-from optional still holds a value: without this reset the next game would get a
        // leftover path.
        nextFile.reset();
        return file;
    }
    if (folder.empty()) return std::nullopt;
    const std::filesystem::path first =
        folder / (TimeStamp() + "_" + std::string(mode) + std::string(extension));
    std::filesystem::path file = first;
    std::error_code ec;
    // A second game within the same second gets "-2", as the plain name counts as the first. A
    // failing exists answers false and ends the search.
    for (int n = 2; std::filesystem::exists(file, ec); ++n)
        file = NumberedName(first, n);
    return file;
}

std::filesystem::path ReplayLibrary::NumberedName(const std::filesystem::path& first, int n) {
    if (n <= 1) return first;
    return first.parent_path() /
           (first.stem().string() + "-" + std::to_string(n) + first.extension().string());
}

int ReplayLibrary::RemoveLeftovers() const {
    if (folder.empty()) return 0;
    std::error_code ec;
    const auto now = std::filesystem::file_time_type::clock::now();
    // Gathered first and removed after the walk, as it is unspecified whether a directory iterator
    // sees changes made meanwhile.
    std::vector<std::filesystem::path> parts;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::filesystem::path& file = it->path();
        // An error on one file skips that file alone: increment sets ec anew before the loop tests
        // it.
        if (file.extension() != ".part" || !it->is_regular_file(ec)) continue;
        const auto written = std::filesystem::last_write_time(file, ec);
        if (!ec && now - written > std::chrono::minutes(1)) parts.push_back(file);
    }
    int removed = 0;
    for (const std::filesystem::path& part : parts)
        removed += std::filesystem::remove(part, ec) ? 1 : 0;
    return removed;
}

void ReplayLibrary::Prune() const {
    if (folder.empty()) return;
    const std::vector<std::filesystem::path> files = ReplayFiles(folder);
    std::error_code ec;
    // Written as a sum because size() - keptReplays would wrap around below 100 files. With 103
    // files i takes 0, 1 and 2.
    for (std::size_t i = 0; i + keptReplays < files.size(); ++i)
        std::filesystem::remove(files[i], ec);
}

std::vector<ReplayLibrary::Entry> ReplayLibrary::List() const {
    std::vector<Entry> entries;
    std::vector<std::filesystem::path> files = ReplayFiles(folder);
    std::reverse(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        std::string error;
        if (auto read = replay::ReplayFile::Load(file, error)) {
            entries.push_back({file, std::move(read->header)});
        }
    }
    return entries;
}
