#include "engine/KeyValueStore.h"

#include <pwd.h>
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <limits>
#include <ostream>
#include <system_error>
#include <utility>

namespace engine {

int MemoryStore::GetInt(std::string_view key) {
    const auto it = ints_.find(key);
    return it == ints_.end() ? 0 : it->second;
}

void MemoryStore::SetInt(std::string_view key, int value) {
    ints_.insert_or_assign(std::string(key), value);
}

std::string MemoryStore::GetString(std::string_view key) {
    const auto it = texts_.find(key);
    return it == texts_.end() ? std::string() : it->second;
}

void MemoryStore::SetString(std::string_view key, std::string_view value) {
    texts_.insert_or_assign(std::string(key), std::string(value));
}

namespace {

namespace fs = std::filesystem;

// WITHOUT ROWID: the key is the whole point of each row, so the table is its own index.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS ints (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)"
    " WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS texts (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"
    " WITHOUT ROWID;";

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct FinalizeStatement {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// An open file with its four prepared statements. Statements are declared after the
// database so that they are finalized before it is closed.
struct Connection {
    Database db;
    Statement readInt;
    Statement writeInt;
    Statement readText;
    Statement writeText;
};

// A statement that has stepped keeps its read or write lock until it is reset, which would
// block the other game process and hide its writes from us; so every use ends in a reset.
class StatementUse final {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement_(statement) {}
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    ~StatementUse() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }

private:
    sqlite3_stmt* statement_;
};

int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    // An empty view may have no data pointer, and SQLite binds a null pointer as NULL.
    return sqlite3_bind_text64(statement, index, text.empty() ? "" : text.data(), text.size(),
                               SQLITE_TRANSIENT, SQLITE_UTF8);
}

bool IsDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

enum class OpenOutcome { Opened, Damaged, Unusable };

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::Unusable;
    std::string reason;  // for the diagnostics line when not opened
    std::unique_ptr<Connection> connection;
};

OpenResult Failed(int code, sqlite3* db) {
    OpenResult result;
    result.outcome = IsDamage(code) ? OpenOutcome::Damaged : OpenOutcome::Unusable;
    result.reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    return result;
}

// quick_check reads every page of a file this small, and answers one row "ok" when sound.
OpenResult QuickCheck(sqlite3* db) {
    sqlite3_stmt* raw = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &raw, nullptr);
    const Statement check(raw);
    if (code != SQLITE_OK) return Failed(code, db);
    std::string firstProblem;
    while ((code = sqlite3_step(check.get())) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        const std::string_view row = text != nullptr ? text : "";
        if (row != "ok" && firstProblem.empty()) firstProblem = row;
    }
    if (code != SQLITE_DONE) return Failed(code, db);
    OpenResult result;
    if (firstProblem.empty()) {
        result.outcome = OpenOutcome::Opened;
        return result;
    }
    result.outcome = OpenOutcome::Damaged;
    for (char& c : firstProblem) {
        if (c == '\n' || c == '\r') c = ' ';  // the report is one line
    }
    result.reason = "integrity check: " + firstProblem;
    return result;
}

OpenResult Prepare(sqlite3* db, const char* sql, Statement& out) {
    sqlite3_stmt* raw = nullptr;
    const int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr);
    out.reset(raw);
    if (code == SQLITE_OK) return {OpenOutcome::Opened, {}, nullptr};
    OpenResult result = Failed(code, db);
    // Our own tables exist by now, so a statement that does not fit them means the file
    // holds tables of some other shape under our names.
    if ((code & 0xff) == SQLITE_ERROR) result.outcome = OpenOutcome::Damaged;
    return result;
}

OpenResult TryOpen(const fs::path& file, std::chrono::milliseconds busyTimeout) {
    sqlite3* raw = nullptr;
    const int openCode =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto connection = std::make_unique<Connection>();
    connection->db.reset(raw);  // a handle may come back even when opening failed
    sqlite3* db = raw;
    if (openCode != SQLITE_OK) return Failed(openCode, db);
    sqlite3_extended_result_codes(db, 1);
    // Set first: the checks below already need the lock that another process may hold.
    sqlite3_busy_timeout(db, static_cast<int>(busyTimeout.count()));

    // DELETE journal plus FULL sync: one self-contained file, and a committed write survives
    // the game being killed or the machine losing power.
    for (const char* setting : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=FULL"}) {
        if (const int code = sqlite3_exec(db, setting, nullptr, nullptr, nullptr);
            code != SQLITE_OK) {
            return Failed(code, db);
        }
    }
    if (OpenResult check = QuickCheck(db); check.outcome != OpenOutcome::Opened) return check;
    // Tables are made and checked in one transaction: a file that turns out to hold other
    // tables under our names is set aside exactly as we found it.
    const std::string schema = std::string("BEGIN IMMEDIATE;") + kSchema;
    if (const int code = sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr);
        code != SQLITE_OK) {
        OpenResult failed = Failed(code, db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed;
    }
    const std::pair<const char*, Statement*> statements[] = {
        {"SELECT value FROM ints WHERE key = ?1", &connection->readInt},
        {"INSERT OR REPLACE INTO ints (key, value) VALUES (?1, ?2)", &connection->writeInt},
        {"SELECT value FROM texts WHERE key = ?1", &connection->readText},
        {"INSERT OR REPLACE INTO texts (key, value) VALUES (?1, ?2)", &connection->writeText},
    };
    for (const auto& [sql, statement] : statements) {
        if (OpenResult prepared = Prepare(db, sql, *statement);
            prepared.outcome != OpenOutcome::Opened) {
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return prepared;
        }
    }
    if (const int code = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr); code != SQLITE_OK) {
        OpenResult failed = Failed(code, db);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return failed;
    }
    OpenResult result;
    result.outcome = OpenOutcome::Opened;
    result.connection = std::move(connection);
    return result;
}

// Moves a damaged file (and any journal beside it) out of the way, keeping it for whoever
// wants to look at it. Answers the new name, or empty when the file could not be moved.
fs::path SetAside(const fs::path& file, std::error_code& error) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const std::string stem =
        file.string() + ".damaged-" +
        std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count());
    fs::path aside = stem;
    for (int n = 2; fs::exists(aside, error) && n < 100; ++n) {
        aside = stem + "-" + std::to_string(n);
    }
    fs::rename(file, aside, error);
    if (error) return {};
    // A journal left by a crash belongs to the old file; it must not be rolled into the new.
    const fs::path journal = file.string() + "-journal";
    std::error_code journalError;
    if (fs::exists(journal, journalError)) {
        fs::rename(journal, aside.string() + "-journal", journalError);
    }
    return aside;
}

class SqliteStore final : public KeyValueStore {
public:
    SqliteStore(fs::path file, std::unique_ptr<Connection> connection, std::ostream& diagnostics)
        : file_(std::move(file)), connection_(std::move(connection)), diagnostics_(diagnostics) {}

    int GetInt(std::string_view key) override {
        if (const auto it = unsavedInts_.find(key); it != unsavedInts_.end()) return it->second;
        sqlite3_stmt* statement = connection_->readInt.get();
        const StatementUse use(statement);
        int code = BindText(statement, 1, key);
        if (code == SQLITE_OK) code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            // Someone may have put a wider number in by hand; keep it in range.
            const sqlite3_int64 value = sqlite3_column_int64(statement, 0);
            constexpr sqlite3_int64 low = std::numeric_limits<int>::min();
            constexpr sqlite3_int64 high = std::numeric_limits<int>::max();
            return static_cast<int>(value < low ? low : value > high ? high : value);
        }
        if (code != SQLITE_DONE) ReportRead(key);
        return 0;
    }

    void SetInt(std::string_view key, int value) override {
        if (WriteInt(key, value)) {
            EraseUnsaved(unsavedInts_, key);
        } else {
            unsavedInts_.insert_or_assign(std::string(key), value);
        }
    }

    std::string GetString(std::string_view key) override {
        if (const auto it = unsavedTexts_.find(key); it != unsavedTexts_.end()) {
            return it->second;
        }
        sqlite3_stmt* statement = connection_->readText.get();
        const StatementUse use(statement);
        int code = BindText(statement, 1, key);
        if (code == SQLITE_OK) code = sqlite3_step(statement);
        if (code == SQLITE_ROW) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            const int size = sqlite3_column_bytes(statement, 0);
            return text != nullptr ? std::string(text, static_cast<std::size_t>(size))
                                   : std::string();
        }
        if (code != SQLITE_DONE) ReportRead(key);
        return {};
    }

    void SetString(std::string_view key, std::string_view value) override {
        if (WriteText(key, value)) {
            EraseUnsaved(unsavedTexts_, key);
        } else {
            unsavedTexts_.insert_or_assign(std::string(key), std::string(value));
        }
    }

    // Each write was committed when it was made; only writes that failed are left, and they
    // get one more try here (a lock held too long or a full disk may have passed since).
    void Save() override {
        for (auto it = unsavedInts_.begin(); it != unsavedInts_.end();) {
            it = WriteInt(it->first, it->second) ? unsavedInts_.erase(it) : std::next(it);
        }
        for (auto it = unsavedTexts_.begin(); it != unsavedTexts_.end();) {
            it = WriteText(it->first, it->second) ? unsavedTexts_.erase(it) : std::next(it);
        }
    }

private:
    template <typename Map>
    static void EraseUnsaved(Map& unsaved, std::string_view key) {
        if (const auto it = unsaved.find(key); it != unsaved.end()) unsaved.erase(it);
    }

    bool WriteInt(std::string_view key, int value) {
        sqlite3_stmt* statement = connection_->writeInt.get();
        const StatementUse use(statement);
        int code = BindText(statement, 1, key);
        if (code == SQLITE_OK) code = sqlite3_bind_int64(statement, 2, value);
        return Finish(statement, code, key);
    }

    bool WriteText(std::string_view key, std::string_view value) {
        sqlite3_stmt* statement = connection_->writeText.get();
        const StatementUse use(statement);
        int code = BindText(statement, 1, key);
        if (code == SQLITE_OK) code = BindText(statement, 2, value);
        return Finish(statement, code, key);
    }

    // Runs a bound write; autocommit makes it a transaction of its own.
    bool Finish(sqlite3_stmt* statement, int code, std::string_view key) {
        if (code == SQLITE_OK) code = sqlite3_step(statement);
        if (code == SQLITE_DONE) return true;
        if (!reported_) {
            reported_ = true;
            diagnostics_ << "store: could not save \"" << key << "\" to " << file_.string() << " ("
                         << sqlite3_errmsg(connection_->db.get())
                         << "); unsaved changes last for this run only\n";
        }
        return false;
    }

    void ReportRead(std::string_view key) {
        if (reported_) return;
        reported_ = true;
        diagnostics_ << "store: could not read \"" << key << "\" from " << file_.string() << " ("
                     << sqlite3_errmsg(connection_->db.get()) << "); it reads as its default\n";
    }

    fs::path file_;
    std::unique_ptr<Connection> connection_;
    std::ostream& diagnostics_;
    // Writes that did not reach the file; they win over the file until they do.
    std::map<std::string, int, std::less<>> unsavedInts_;
    std::map<std::string, std::string, std::less<>> unsavedTexts_;
    // One message per run is enough to tell the player the store is in trouble.
    bool reported_ = false;
};

std::unique_ptr<KeyValueStore> InMemory(std::ostream& diagnostics, const std::string& what) {
    diagnostics << "store: " << what << "; settings last for this run only\n";
    return std::make_unique<MemoryStore>();
}

std::unique_ptr<KeyValueStore> Open(const fs::path& file, std::ostream& diagnostics,
                                    std::chrono::milliseconds busyTimeout) {
    const std::string name = file.string();
    std::error_code error;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), error);
        if (error) {
            return InMemory(diagnostics,
                            "cannot create the folder of " + name + " (" + error.message() + ")");
        }
    }
    // The connection of a failed attempt is already closed, so the file can be moved.
    OpenResult first = TryOpen(file, busyTimeout);
    if (first.outcome == OpenOutcome::Opened) {
        return std::make_unique<SqliteStore>(file, std::move(first.connection), diagnostics);
    }
    if (first.outcome == OpenOutcome::Unusable) {
        return InMemory(diagnostics, "cannot use " + name + " (" + first.reason + ")");
    }
    const fs::path aside = SetAside(file, error);
    if (aside.empty()) {
        return InMemory(diagnostics, name + " is damaged (" + first.reason +
                                         ") and cannot be moved aside (" + error.message() + ")");
    }
    OpenResult fresh = TryOpen(file, busyTimeout);
    if (fresh.outcome != OpenOutcome::Opened) {
        return InMemory(diagnostics, name + " was damaged (" + first.reason + ") and moved to " +
                                         aside.string() + ", but a new one cannot be made (" +
                                         fresh.reason + ")");
    }
    diagnostics << "store: " << name << " was damaged (" << first.reason << "); moved it to "
                << aside.string() << " and started with defaults\n";
    return std::make_unique<SqliteStore>(file, std::move(fresh.connection), diagnostics);
}

}  // namespace

std::unique_ptr<KeyValueStore> OpenSqliteStore(const std::filesystem::path& file,
                                               std::ostream& diagnostics,
                                               std::chrono::milliseconds busyTimeout) {
    try {
        return Open(file, diagnostics, busyTimeout);
    } catch (const std::exception& e) {
        // Only allocation can throw above; the game still deserves a store.
        diagnostics << "store: cannot open " << file.string() << " (" << e.what()
                    << "); settings last for this run only\n";
        return std::make_unique<MemoryStore>();
    }
}

std::filesystem::path DefaultStorePath() {
    const std::filesystem::path tail = std::filesystem::path("tessilo") / "prefs.sqlite";
    // A relative or empty XDG_DATA_HOME is invalid and must be ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME");
        data != nullptr && std::filesystem::path(data).is_absolute()) {
        return std::filesystem::path(data) / tail;
    }
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        const passwd* user = getpwuid(getuid());
        home = user != nullptr ? user->pw_dir : nullptr;
    }
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".local" / "share" / tail;
    }
    return tail;  // no home at all: the current folder is all there is
}

}  // namespace engine
