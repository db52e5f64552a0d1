#pragma once

#include <chrono>
#include <filesystem>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// The small persistent store of integers and texts that settings, records and board views
// live in. Absent integers read 0 and absent texts read empty. Integers and texts are kept
// apart: one key may hold an integer and a text at the same time. Keys are case-sensitive.
// Not thread-safe; the game uses it from its one thread.
class KeyValueStore {
public:
    virtual ~KeyValueStore() = default;
    virtual int GetInt(std::string_view key) = 0;
    virtual void SetInt(std::string_view key, int value) = 0;
    virtual std::string GetString(std::string_view key) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;
    // Makes every write so far permanent.
    virtual void Save() = 0;
};

// For tests and headless runs that must not touch the user's files.
class MemoryStore final : public KeyValueStore {
public:
    int GetInt(std::string_view key) override;
    void SetInt(std::string_view key, int value) override;
    std::string GetString(std::string_view key) override;
    void SetString(std::string_view key, std::string_view value) override;
    void Save() override { ++saveCount_; }
    // How often Save was called, so tests can check that a change was flushed.
    int saveCount() const { return saveCount_; }

private:
    std::map<std::string, int, std::less<>> ints_;
    std::map<std::string, std::string, std::less<>> texts_;
    int saveCount_ = 0;
};

// How long a read or write waits for another game process that holds the file's lock.
inline constexpr std::chrono::milliseconds kStoreBusyTimeout{5000};

// The real store: one SQLite file. Every write is committed at once, so Save has nothing left
// to do unless a write failed. Reads go to the file, so a second process sharing it sees what
// this one wrote.
//
// Opening never fails: a damaged or unreadable file is set aside (or, when that cannot be
// done, the store runs in memory) and the game starts from defaults, with one message on
// `diagnostics`. A write that fails later is reported there once and its value is still read
// back for the rest of the run. `diagnostics` must outlive the store.
std::unique_ptr<KeyValueStore> OpenSqliteStore(
    const std::filesystem::path& file, std::ostream& diagnostics,
    std::chrono::milliseconds busyTimeout = kStoreBusyTimeout);

// $XDG_DATA_HOME/tessilo/prefs.sqlite, else ~/.local/share/tessilo/prefs.sqlite.
std::filesystem::path DefaultStorePath();

}  // namespace engine
