// The folder of dumps keeps the newest ten, each with its replay, however many matches found a
// copy astray.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "recording/DesyncDump.h"
#include "recording/ReplayLibrary.h"
#include "support/TempFolder.h"

namespace {

TEST(DesyncDump, TheFolderKeepsTheNewestTenDumpsWithTheirReplays) {
    test_support::TempFolder folder;
    auto touch = [&](const std::string& name) { std::ofstream(folder.path() / name) << "x"; };
    // Twelve matches' dumps, named by their time as they are, oldest first; a file of another kind
    // beside them stays.
    for (int i = 0; i < 12; ++i) {
        const std::string stem = "2027-01-05_10-00-" + std::string(i < 10 ? "0" : "") +
                                 std::to_string(i) + "_NetworkBattle";
        touch(stem + ".json");
        touch(stem + std::string(ReplayLibrary::extension));
    }
    touch("notes.txt");
    DesyncDump::Prune(folder.path());
    int dumps = 0, replays = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        dumps += entry.path().extension() == ".json" ? 1 : 0;
        replays += entry.path().extension() == ReplayLibrary::extension ? 1 : 0;
    }
    EXPECT_EQ(dumps, 10);
    EXPECT_EQ(replays, 10);
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "2027-01-05_10-00-00_NetworkBattle.json"));
    EXPECT_FALSE(
        std::filesystem::exists(folder.path() / "2027-01-05_10-00-01_NetworkBattle.tsreplay"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "2027-01-05_10-00-02_NetworkBattle.json"));
    EXPECT_TRUE(
        std::filesystem::exists(folder.path() / "2027-01-05_10-00-11_NetworkBattle.tsreplay"));
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "notes.txt"));
}

}  // namespace
