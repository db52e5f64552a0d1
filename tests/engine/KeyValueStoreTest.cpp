/*
 * Runs two kinds of store through the same reads and writes, then takes the SQLite one through
 * reopening, forked processes, damaged files, places where no file can be made and writes that
 * fail. WriteAll and ExpectAll share the value tables, so what went in through one store can be
 * checked through another. Reports go to the stream handed to OpenSqliteStore: it stays empty
 * while all goes well and gets one line on trouble. Forked children answer through their exit
 * codes. The last tests cover the default path and the wrapper that calls back after writes.
 */
#include "engine/KeyValueStore.h"
#include "engine/SyncedStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/support/ScopedEnvironment.h"
#include "support/TempFolder.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using engine_test::ScopedEnvironment;

// A fresh folder per test, removed with everything in it afterwards.
using test_support::TempFolder;

std::vector<std::string> Lines(const std::ostringstream& out) {
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Values chosen to break a store that narrows, trims, escapes or terminates at NUL.
const std::vector<std::pair<std::string, int>> kInts = {
    {"zero", 0},          {"one", 1},       {"minusOne", -1},
    {"min", INT_MIN},     {"max", INT_MAX}, {"large", 2'000'000'011},
    {"negative", -98765}, {"GameSpeed", 4},
};

// The text with a NUL is given its length, 12, which is 6 letters, the NUL and 5 more; built from
// the literal alone it would stop at the NUL. The 100,000 letters are more than the largest SQLite
// page, 65536 bytes, can hold.
const std::vector<std::pair<std::string, std::string>> kTexts = {
    {"english", "English"},
    {"chinese", "繁體中文與简体中文的設定"},
    {"empty", ""},
    {"quotes", "it's \"quoted\"; --"},
    {"withNul", std::string("before\0after", 12)},
    {"long", std::string(100'000, 'x')},
    {"emoji", "🧩 block"},
};

// Keys reach SQLite only as bound parameters: none of these may change the schema or meet.
const std::vector<std::string> kAwkwardKeys = {
    "",
    "it's",
    "\"double\"",
    "'); DROP TABLE ints; --",
    "\"; DELETE FROM texts; --",
    "%_*? LIKE patterns",
    "键",
    std::string("nul\0inside", 10),
    "CurrentView-M",
    "currentview-m",  // keys are case-sensitive
};

// Writes an integer and a text under each awkward key, with numbers that differ from key to key.
// "CurrentView-M" is entry 8 and "currentview-m" entry 9, so they get 1008 and 1009; a store that
// ignored case would answer 1009 for both, and ExpectAll would notice.
void WriteAll(KeyValueStore& store) {
    for (const auto& [key, value] : kInts)
        store.SetInt(key, value);
    for (const auto& [key, value] : kTexts)
        store.SetString(key, value);
    for (std::size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        store.SetInt(kAwkwardKeys[i], static_cast<int>(1000 + i));
        store.SetString(kAwkwardKeys[i], "text " + std::to_string(i));
    }
}

void ExpectAll(KeyValueStore& store) {
    for (const auto& [key, value] : kInts)
        EXPECT_EQ(store.GetInt(key), value) << key;
    for (const auto& [key, value] : kTexts)
        EXPECT_EQ(store.GetString(key), value) << key;
    for (std::size_t i = 0; i < kAwkwardKeys.size(); ++i) {
        EXPECT_EQ(store.GetInt(kAwkwardKeys[i]), static_cast<int>(1000 + i)) << kAwkwardKeys[i];
        EXPECT_EQ(store.GetString(kAwkwardKeys[i]), "text " + std::to_string(i)) << kAwkwardKeys[i];
    }
}

std::unique_ptr<KeyValueStore> OpenQuietly(const fs::path& file) {
    std::ostringstream diagnostics;
    auto store = OpenSqliteStore(file, diagnostics);
    EXPECT_EQ(diagnostics.str(), "");
    return store;
}

// --- Both stores behave alike -------------------------------------------------------------

struct StoreKind {
    const char* name;
    std::function<std::unique_ptr<KeyValueStore>(const fs::path&, std::ostream&)> open;
};

// googletest finds this overload through the argument's namespace and prints the name; without it,
// a failure would show the raw bytes of the struct.
void PrintTo(const StoreKind& kind, std::ostream* out) {
    *out << kind.name;
}

class AnyStoreTest : public ::testing::TestWithParam<StoreKind> {
protected:
    TempFolder folder_;
    std::ostringstream diagnostics_;
    // Declared last because its initializer uses the folder and the stream. Members are destroyed
    // in reverse order, so the store closes while its folder and the stream are still there.
    std::unique_ptr<KeyValueStore> store_ = GetParam().open(folder_ / "prefs.sqlite", diagnostics_);

    void TearDown() override { EXPECT_EQ(diagnostics_.str(), ""); }
};

TEST_P(AnyStoreTest, AbsentKeysReadZeroAndEmpty) {
    for (const auto& [key, value] : kInts)
        EXPECT_EQ(store_->GetInt(key), 0) << key;
    for (const auto& [key, value] : kTexts)
        EXPECT_EQ(store_->GetString(key), "") << key;
    for (const auto& key : kAwkwardKeys) {
        EXPECT_EQ(store_->GetInt(key), 0) << key;
        EXPECT_EQ(store_->GetString(key), "") << key;
    }
}

TEST_P(AnyStoreTest, ValuesAndAwkwardKeysReadBack) {
    WriteAll(*store_);
    ExpectAll(*store_);
}

TEST_P(AnyStoreTest, LaterWriteReplacesEarlierOne) {
    store_->SetInt("AILevel", 3);
    store_->SetInt("AILevel", -7);
    store_->SetString("name", "a much longer first text");
    store_->SetString("name", "short");
    EXPECT_EQ(store_->GetInt("AILevel"), -7);
    EXPECT_EQ(store_->GetString("name"), "short");
    store_->SetString("name", "");
    EXPECT_EQ(store_->GetString("name"), "");
    // Views without any data pointer at all, as a default-made one has.
    store_->SetString(std::string_view(), std::string_view());
    // The default-made view and "" must be one key: written through the former, the 9 is read back
    // through the latter below.
    store_->SetInt(std::string_view(), 9);
    EXPECT_EQ(store_->GetString(""), "");
    EXPECT_EQ(store_->GetInt(""), 9);
}

// Integers and texts are separate sets of entries: writing one kind under a key neither hides nor
// converts the other. The text "17" reads as the integer 0, the answer for an absent key.
TEST_P(AnyStoreTest, IntegersAndTextsUnderOneKeyAreApart) {
    store_->SetInt("both", 42);
    EXPECT_EQ(store_->GetString("both"), "");
    store_->SetString("both", "forty-two");
    EXPECT_EQ(store_->GetInt("both"), 42);
    EXPECT_EQ(store_->GetString("both"), "forty-two");
    store_->SetString("textOnly", "17");
    EXPECT_EQ(store_->GetInt("textOnly"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, AnyStoreTest,
    ::testing::Values(StoreKind{"Memory",
                                [](const fs::path&, std::ostream&) {
                                    return std::unique_ptr<KeyValueStore>(
                                        std::make_unique<MemoryStore>());
                                }},
                      StoreKind{"Sqlite",
                                [](const fs::path& file, std::ostream& diagnostics) {
                                    return OpenSqliteStore(file, diagnostics);
                                }}),
    [](const ::testing::TestParamInfo<StoreKind>& info) { return std::string(info.param.name); });

TEST(MemoryStoreTest, SaveCountCountsSaveCallsOnly) {
    MemoryStore store;
    EXPECT_EQ(store.saveCount(), 0);
    store.SetInt("a", 1);
    store.SetString("b", "c");
    EXPECT_EQ(store.saveCount(), 0);
    store.Save();
    store.Save();
    EXPECT_EQ(store.saveCount(), 2);
}

// --- The SQLite file ----------------------------------------------------------------------

TEST(SqliteStoreTest, ValuesSurviveClosingAndReopening) {
    const TempFolder folder;
    const fs::path file = folder / "prefs.sqlite";
    {
        auto store = OpenQuietly(file);
        WriteAll(*store);
        store->Save();
    }
    auto reopened = OpenQuietly(file);
    ExpectAll(*reopened);
    EXPECT_EQ(reopened->GetInt("neverWritten"), 0);
}

TEST(SqliteStoreTest, CreatesMissingParentFolders) {
    const TempFolder folder;
    const fs::path file = folder / "data/tessilo/nested/prefs.sqlite";
    OpenQuietly(file)->SetInt("Initialized", 1);
    EXPECT_TRUE(fs::is_regular_file(file));
    EXPECT_EQ(OpenQuietly(file)->GetInt("Initialized"), 1);
}

// A game killed right after a change must keep it: the write is on disk before Save, and
// nothing at exit is needed.
TEST(SqliteStoreTest, AWriteIsOnDiskWithoutSaveOrClosing) {
    const TempFolder folder;
    const fs::path file = folder / "prefs.sqlite";
    // Forked before the parent opens a store, as an SQLite connection must not be carried across a
    // fork.
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        // An expectation failing here would be counted in the child alone, so the child turns its
        // result into an exit code.
        std::ostringstream diagnostics;
        auto store = OpenSqliteStore(file, diagnostics);
        store->SetInt("isSoundOn", 1);
        store->SetString("lastName", "玩家");
        _exit(diagnostics.str().empty() ? 0 : 1);  // no Save, no destructor: as if killed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    auto store = OpenQuietly(file);
    EXPECT_EQ(store->GetInt("isSoundOn"), 1);
    EXPECT_EQ(store->GetString("lastName"), "玩家");
}

TEST(SqliteStoreTest, TwoStoresOnOneFileSeeEachOthersWrites) {
    const TempFolder folder;
    const fs::path file = folder / "prefs.sqlite";
    auto first = OpenQuietly(file);
    auto second = OpenQuietly(file);
    // Read before the other store writes: had the second store kept this 0 for itself, its next
    // read would answer 0 and not 2.
    EXPECT_EQ(second->GetInt("GameSpeed"), 0);
    first->SetInt("GameSpeed", 2);
    EXPECT_EQ(second->GetInt("GameSpeed"), 2);
    second->SetInt("GameSpeed", 3);
    second->SetString("GameLanguage", "Chinese-T");
    EXPECT_EQ(first->GetInt("GameSpeed"), 3);
    EXPECT_EQ(first->GetString("GameLanguage"), "Chinese-T");
}

std::string IntKey(int child, int i) {
    return "child" + std::to_string(child) + "-" + std::to_string(i);
}

// Runs in a forked child: writes its own keys and fights over a shared one. Answers whether
// everything read back and nothing was reported.
bool WriteAsChild(const fs::path& file, int child, int startFd) {
    char go = 0;
    // read blocks until the last write end of the pipe is closed, then answers 0 with nothing
    // read; a negative answer is an error.
    if (read(startFd, &go, 1) < 0) return false;  // both start when the parent closes the pipe
    std::ostringstream diagnostics;
    auto store = OpenSqliteStore(file, diagnostics);
    bool ok = true;
    for (int i = 0; i < 200; ++i) {
        store->SetInt(IntKey(child, i), child * 1000 + i);
        if (i % 4 == 0) store->SetInt("shared", child * 1000 + i);
        if (i % 10 == 0) store->SetString("text-" + IntKey(child, i), "第" + std::to_string(i));
    }
    // The last write of each child to the shared key: 200 from child 0, 1200 from child 1.
    // Whichever reaches the file later stays, which is why the parent accepts just these two
    // values.
    store->SetInt("shared", child * 1000 + 200);
    for (int i = 0; i < 200; ++i)
        ok = ok && store->GetInt(IntKey(child, i)) == child * 1000 + i;
    // Both conditions matter: a value the file refused can still read back from memory, and then
    // the report is the sign of it.
    return ok && diagnostics.str().empty();
}

TEST(SqliteStoreTest, TwoProcessesWritingOneFileLoseNothing) {
    const TempFolder folder;
    const fs::path file = folder / "prefs.sqlite";
    // Opened before the children exist: it must read their writes from the file afterwards.
    auto watcher = OpenQuietly(file);
    EXPECT_EQ(watcher->GetInt("shared"), 0);

    int start[2];
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int child = 0; child < 2; ++child) {
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            // The child's own copy of the write end must go, or its read would wait for ever on a
            // pipe that it holds open itself.
            close(start[1]);
            // _exit skips destructors, so the watcher inherited from the parent is not closed from
            // the child, and googletest's work at the end of the run stays with the parent.
            _exit(WriteAsChild(file, child, start[0]) ? 0 : 1);
        }
        children.push_back(pid);
    }
    close(start[0]);
    // This is the starting signal. No byte is sent: once the children have closed their copies
    // too, their reads return.
    close(start[1]);
    for (const pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "child " << pid << " lost a value or reported one";
    }

    auto reopened = OpenQuietly(file);
    // The same checks through a connection open since before the writes and through one made after
    // them.
    for (KeyValueStore* store : {watcher.get(), reopened.get()}) {
        for (int child = 0; child < 2; ++child) {
            for (int i = 0; i < 200; ++i) {
                ASSERT_EQ(store->GetInt(IntKey(child, i)), child * 1000 + i) << IntKey(child, i);
                if (i % 10 == 0) {
                    EXPECT_EQ(store->GetString("text-" + IntKey(child, i)),
                              "第" + std::to_string(i));
                }
            }
        }
        const int shared = store->GetInt("shared");
        EXPECT_TRUE(shared == 200 || shared == 1200) << shared;  // whoever wrote last
    }
}

// --- Damaged files ------------------------------------------------------------------------

// Fills a store with enough rows to span several pages of the file.
void MakeValidStore(const fs::path& file) {
    // Values run from 1 to 500, so no row holds 0 and a row that survived can be told from an
    // absent key: "key-1" holds 2. The store closes on return, before the caller touches the
    // bytes.
    auto store = OpenQuietly(file);
    for (int i = 0; i < 500; ++i)
        store->SetInt("key-" + std::to_string(i), i + 1);
}

// Reads the page size from the database header, two bytes at offset 16 with the high byte first:
// 0x10 0x00 gives 16 * 256 = 4096. The value 1 stands for 65536, which does not fit in two bytes.
// The casts keep a byte above 0x7F from turning negative where char is signed.
int PageSize(const fs::path& file) {
    const std::string header = ReadFile(file).substr(0, 100);
    const int size =
        (static_cast<unsigned char>(header[16]) << 8) | static_cast<unsigned char>(header[17]);
    return size == 1 ? 65536 : size;
}

struct Damage {
    const char* name;
    // Makes the spoiled file at the given path. It returns void because the ASSERT macros can be
    // used only in such functions.
    std::function<void(const fs::path&)> spoil;
};

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

class DamagedFileTest : public ::testing::TestWithParam<Damage> {};

// The damaged file must be kept under another name with its bytes untouched, while a new store
// takes its place at the old path and works as usual.
TEST_P(DamagedFileTest, IsSetAsideAndTheGameStartsFromDefaults) {
    const TempFolder folder;
    const fs::path file = folder / "prefs.sqlite";
    GetParam().spoil(file);
    const std::string spoiled = ReadFile(file);

    std::ostringstream diagnostics;
    auto store = OpenSqliteStore(file, diagnostics);

    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-")) {
            aside.push_back(entry.path());
        }
    }
    ASSERT_EQ(aside.size(), 1u);
    // Compared as a flag: a failure should not print the bytes of a whole database.
    EXPECT_TRUE(ReadFile(aside[0]) == spoiled) << "the file set aside is not the one we spoiled";
    const auto lines = Lines(diagnostics);
    ASSERT_EQ(lines.size(), 1u) << diagnostics.str();
    EXPECT_NE(lines[0].find("damaged"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(aside[0].string()), std::string::npos) << lines[0];

    // Where the damage began with a valid store, key-1 held 2; the 0 shows that its old row was
    // not carried over.
    EXPECT_EQ(store->GetInt("key-1"), 0);
    store->SetInt("key-1", 77);
    store->SetString("fresh", "新");
    store.reset();
    auto reopened = OpenQuietly(file);
    EXPECT_EQ(reopened->GetInt("key-1"), 77);
    EXPECT_EQ(reopened->GetString("fresh"), "新");
}

INSTANTIATE_TEST_SUITE_P(
    Files, DamagedFileTest,
    ::testing::Values(
        Damage{"Garbage",
               [](const fs::path& file) {
                   std::string text;
                   for (int i = 0; i < 300; ++i)
                       text += "these are not the prefs you want\n";
                   WriteFile(file, text);
               }},
        Damage{"TruncatedToHalf",
               [](const fs::path& file) {
                   MakeValidStore(file);
                   const auto size = fs::file_size(file);
                   // With at least three pages, the half that remains still has a whole header and
                   // a whole first page.
                   ASSERT_GE(size, 3u * PageSize(file));
                   fs::resize_file(file, size / 2);
               }},
        Damage{"TruncatedInsideHeader",
               [](const fs::path& file) {
                   MakeValidStore(file);
                   // The header is 100 bytes long, so 60 cuts it in the middle.
                   fs::resize_file(file, 60);
               }},
        // Opens and reads fine; only the integrity check finds the ruined page.
        Damage{"ScribbledPage",
               [](const fs::path& file) {
                   MakeValidStore(file);
                   std::string bytes = ReadFile(file);
                   const auto page = static_cast<std::size_t>(PageSize(file));
                   ASSERT_GE(bytes.size(), 3 * page);
                   // Start of the last page. Were the file three pages of 4096 bytes, 12288 in
                   // all, this would be 8192 and the loop would overwrite 8200 to 12287. The first
                   // page, with the header and the schema, stays whole, so the file can still be
                   // opened.
                   const std::size_t last = bytes.size() - page;
                   // Leaves 8 bytes, the length of a leaf page's header: such a page still
                   // announces its cells, but what follows is overwritten.
                   for (std::size_t i = last + 8; i < bytes.size(); ++i)
                       bytes[i] = 'Z';
                   WriteFile(file, bytes);
               }},
        // A sound database, but with other tables under our names.
        Damage{"ForeignTables",
               [](const fs::path& file) {
                   sqlite3* db = nullptr;
                   ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
                   // EXPECT instead of ASSERT, so that the connection is closed below even if the
                   // statement fails.
                   EXPECT_EQ(
                       sqlite3_exec(
                           db, "CREATE TABLE ints (a, b, c); INSERT INTO ints VALUES (1, 2, 3);",
                           nullptr, nullptr, nullptr),
                       SQLITE_OK);
                   sqlite3_close(db);
               }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// --- Places where no file can be kept ------------------------------------------------------

struct Unusable {
    const char* name;
    // Makes the obstacle and answers the store path.
    std::function<std::optional<fs::path>(const TempFolder&)> prepare;
    bool unprivileged = false;  // the obstacle only stops a user who is not root
};

void PrintTo(const Unusable& place, std::ostream* out) {
    *out << place.name;
}

class UnusablePlaceTest : public ::testing::TestWithParam<Unusable> {};

// The checks of one unusable place, as a list of what went wrong (empty: all well), so that they
// can also run in a child process that has given up root.
std::string FallBackProblems(const fs::path& file) {
    std::ostringstream problems;
    // The case of a folder at the path starts with something there and the others with nothing;
    // either way it must be the same at the end.
    const bool existedBefore = fs::exists(file);
    std::ostringstream diagnostics;
    auto store = OpenSqliteStore(file, diagnostics);
    if (Lines(diagnostics).size() != 1u)
        problems << "not one message: " << diagnostics.str() << "\n";
    if (diagnostics.str().find(file.string()) == std::string::npos) {
        problems << "the message does not name the file: " << diagnostics.str() << "\n";
    }
    if (store->GetInt("GameSpeed") != 0) problems << "absent key did not read 0\n";
    store->SetInt("GameSpeed", 3);
    store->SetString("GameLanguage", "Chinese-S");
    store->Save();
    if (store->GetInt("GameSpeed") != 3) problems << "integer not kept in memory\n";
    if (store->GetString("GameLanguage") != "Chinese-S") problems << "text not kept in memory\n";
    if (Lines(diagnostics).size() != 1u)
        problems << "more messages later: " << diagnostics.str() << "\n";
    // Checked apart from existence: a folder replaced by a file would still exist and so pass the
    // next line.
    if (fs::is_regular_file(file)) problems << "a file was made\n";
    if (fs::exists(file) != existedBefore) problems << "the place was changed\n";
    return problems.str();
}

TEST_P(UnusablePlaceTest, FallsBackToMemoryWithOneMessage) {
    const TempFolder folder;
    const std::optional<fs::path> file = GetParam().prepare(folder);
    ASSERT_TRUE(file);
    // Only the read-only folder sets the flag; the other two obstacles stop root as well and need
    // no change of user.
    if (GetParam().unprivileged && geteuid() == 0) {
        // Root writes regardless of permissions: check as the unprivileged "nobody" instead.
        fs::permissions(folder.path(),
                        fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
        // The checks run in a child process, since giving up root cannot be undone and the rest of
        // the run goes on as root. The child writes its problems to stderr and exits with 0 only
        // when there are none.
        EXPECT_EXIT(
            {
                if (setgid(65534) != 0 || setuid(65534) != 0) {
                    std::fputs("cannot become nobody\n", stderr);
                    std::_Exit(2);
                }
                std::string problems = FallBackProblems(*file);
                std::fputs(problems.c_str(), stderr);
                std::_Exit(problems.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
        return;
    }
    EXPECT_EQ(FallBackProblems(*file), "");
}

INSTANTIATE_TEST_SUITE_P(
    Places, UnusablePlaceTest,
    ::testing::Values(Unusable{"ParentIsAFile",
                               [](const TempFolder& folder) -> std::optional<fs::path> {
                                   WriteFile(folder / "file.txt", "a file, not a folder");
                                   return folder / "file.txt" / "prefs.sqlite";
                               }},
                      Unusable{"PathIsAFolder",
                               [](const TempFolder& folder) -> std::optional<fs::path> {
                                   fs::create_directory(folder / "prefs.sqlite");
                                   return folder / "prefs.sqlite";
                               }},
                      Unusable{"ReadOnlyFolder",
                               [](const TempFolder& folder) -> std::optional<fs::path> {
                                   fs::create_directory(folder / "locked");
                                   // Read and enter, but not write. The owner bits apply when an
                                   // ordinary user runs the tests, the others bits when root made
                                   // the folder and the check runs as nobody.
                                   fs::permissions(folder / "locked", fs::perms::owner_read |
                                                                          fs::perms::owner_exec |
                                                                          fs::perms::others_read |
                                                                          fs::perms::others_exec);
                                   return folder / "locked" / "prefs.sqlite";
                               },
                               true}),
    [](const ::testing::TestParamInfo<Unusable>& info) { return std::string(info.param.name); });

// --- Writes that fail while running --------------------------------------------------------

TEST(SqliteStoreTest, FolderRemovedWhileRunningIsReportedOnceAndValuesStillReadBack) {
    const TempFolder folder;
    const fs::path file = folder / "data" / "prefs.sqlite";
    std::ostringstream diagnostics;
    auto store = OpenSqliteStore(file, diagnostics);
    store->SetInt("before", 1);
    ASSERT_EQ(diagnostics.str(), "");

    // On a POSIX system an open file stays usable after it is removed, so a write could seem to
    // succeed and yet be lost; the store must treat it as failed.
    fs::remove_all(folder / "data");
    store->SetInt("AILevel", 5);
    store->SetString("GameLanguage", "English");
    store->SetInt("AILevel", 6);
    store->Save();

    EXPECT_EQ(store->GetInt("AILevel"), 6);
    EXPECT_EQ(store->GetString("GameLanguage"), "English");
    const auto lines = Lines(diagnostics);
    ASSERT_EQ(lines.size(), 1u) << diagnostics.str();
    // The report names the first key that failed; the two later writes and Save add no line.
    EXPECT_NE(lines[0].find("\"AILevel\""), std::string::npos) << lines[0];
    EXPECT_FALSE(fs::exists(file));
}

// Another process holding the lock past the timeout: the write is kept, reported once, and
// Save puts it in the file once the lock is gone.
TEST(SqliteStoreTest, WriteBlockedByALockIsKeptAndSavedLater) {
    const TempFolder folder;
    const fs::path file = folder / "prefs.sqlite";
    std::ostringstream diagnostics;
    // Waits only 20 ms for a lock, so the blocked writes below do not hold up the test.
    auto store = OpenSqliteStore(file, diagnostics, std::chrono::milliseconds(20));
    ASSERT_EQ(diagnostics.str(), "");

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->SetInt("isAttackOn", 1);
    store->SetString("lastRoom", "房間");
    // A second write to the same key while blocked: 2 must replace the kept 1 and be what Save
    // puts in the file later.
    store->SetInt("isAttackOn", 2);
    EXPECT_EQ(store->GetInt("isAttackOn"), 2);
    EXPECT_EQ(store->GetString("lastRoom"), "房間");
    EXPECT_EQ(Lines(diagnostics).size(), 1u) << diagnostics.str();
    EXPECT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);

    // A write that succeeds now replaces the kept value, and the file speaks for it again.
    store->SetString("lastRoom", "大廳");
    auto reopened = OpenQuietly(file);
    EXPECT_EQ(reopened->GetString("lastRoom"), "大廳");
    // Emptied through the other store: if the first one still held on to its kept text, it would
    // answer that instead of the empty one in the file.
    reopened->SetString("lastRoom", "");
    EXPECT_EQ(store->GetString("lastRoom"), "");

    // The integer is still only in memory until Save puts it in the file.
    EXPECT_EQ(reopened->GetInt("isAttackOn"), 0);
    store->Save();
    EXPECT_EQ(reopened->GetInt("isAttackOn"), 2);
    // Save must also have let go of the kept 2, or the store would go on answering it after
    // another store changes the file.
    reopened->SetInt("isAttackOn", 0);
    EXPECT_EQ(store->GetInt("isAttackOn"), 0);
    EXPECT_EQ(Lines(diagnostics).size(), 1u) << diagnostics.str();
}

// --- Where the file lives ------------------------------------------------------------------

TEST(DefaultStorePathTest, FollowsXdgDataHomeElseHome) {
    struct Case {
        const char* xdgDataHome;
        const char* expected;
    };
    // Only an absolute folder is used. Unset, empty and relative values all lead to the folder
    // under HOME.
    const Case cases[] = {
        {"/data/xdg", "/data/xdg/tessilo/prefs.sqlite"},
        {nullptr, "/home/player/.local/share/tessilo/prefs.sqlite"},
        {"", "/home/player/.local/share/tessilo/prefs.sqlite"},
        {"relative/data", "/home/player/.local/share/tessilo/prefs.sqlite"},
    };
    const ScopedEnvironment home("HOME", "/home/player");
    for (const Case& c : cases) {
        const ScopedEnvironment xdg("XDG_DATA_HOME", c.xdgDataHome);
        EXPECT_EQ(DefaultStorePath(), fs::path(c.expected))
            << "XDG_DATA_HOME=" << (c.xdgDataHome != nullptr ? c.xdgDataHome : "(unset)");
    }
}

TEST(DefaultStorePathTest, WithoutHomeUsesTheAccountsHomeFolder) {
    const ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
    const ScopedEnvironment home("HOME", nullptr);
    const fs::path path = DefaultStorePath();
    // The account's home folder differs between machines, so only the form of the path and its
    // last three parts are checked.
    EXPECT_TRUE(path.is_absolute()) << path;
    EXPECT_EQ(path.filename(), "prefs.sqlite");
    EXPECT_EQ(path.parent_path().filename(), "tessilo");
    EXPECT_EQ(path.parent_path().parent_path().filename(), "share");
}

// The browser's store copies its file out after each write: every write and save is told, after
// it reached the store, and reads tell nothing.
TEST(SyncedStoreTest, TellsAfterEachWriteWithTheWriteDone) {
    auto inner = std::make_unique<MemoryStore>();
    // A plain pointer taken before ownership moves into the SyncedStore; the callback needs it to
    // look at the inner store directly.
    MemoryStore* memory = inner.get();
    std::vector<std::string> told;
    SyncedStore store(std::move(inner), [&] {
        told.push_back(std::to_string(memory->GetInt("level")) + "/" + memory->GetString("name") +
                       "/" + std::to_string(memory->saveCount()));
    });
    store.SetInt("level", 3);
    EXPECT_EQ(store.GetInt("level"), 3);
    store.SetString("name", "ada");
    EXPECT_EQ(store.GetString("name"), "ada");
    EXPECT_EQ(store.GetString("absent"), "");
    store.Save();
    // "3//0" shows that the level was in place when the first call came, with no name and no save
    // yet. There are three entries for two writes and a Save; the three reads between them added
    // none.
    EXPECT_EQ(told, (std::vector<std::string>{"3//0", "3/ada/0", "3/ada/1"}));
}

}  // namespace
}  // namespace engine
