// The developer message list: its growth by twenty and its lock.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tools/PrintLog.h"

namespace {

// The list belongs to PrintLog's static functions, not to an object, so messages left by one test
// would be seen by the next. It is therefore emptied on both sides of a test.
class PrintLogTest : public ::testing::Test {
protected:
    void SetUp() override { PrintLog::Clear(); }
    void TearDown() override { PrintLog::Clear(); }
};

TEST_F(PrintLogTest, StartsWithRoomForTwenty) {
    const std::vector<std::string> log = PrintLog::GetLog();
    EXPECT_EQ(log.size(), 20u);
    EXPECT_EQ(PrintLog::logCount(), 0);
    EXPECT_TRUE(std::all_of(log.begin(), log.end(), [](const auto& s) { return s.empty(); }));
}

TEST_F(PrintLogTest, TheTwentyFirstMessageGrowsTheListToFortyAndKeepsTheFirstTwenty) {
    // Twenty messages fill slots 0 to 19 exactly and the size stays 20; growth comes with the
    // message that finds no room, not with the one that takes the last slot.
    for (int i = 0; i < 20; ++i)
        PrintLog::Message("m" + std::to_string(i));
    EXPECT_EQ(PrintLog::GetLog().size(), 20u);
    PrintLog::Message("m20");
    const std::vector<std::string> log = PrintLog::GetLog();
    ASSERT_EQ(log.size(), 40u);
    EXPECT_EQ(PrintLog::logCount(), 21);
    for (int i = 0; i <= 20; ++i)
        EXPECT_EQ(log[std::size_t(i)], "m" + std::to_string(i));
    for (std::size_t i = 21; i < 40; ++i)
        EXPECT_TRUE(log[i].empty()) << i;
    // These twenty bring the total from 21 to 41, one more than the 40 slots, so the list grows a
    // second time, to 60.
    for (int i = 21; i < 41; ++i)
        PrintLog::Message("m" + std::to_string(i));
    EXPECT_EQ(PrintLog::GetLog().size(), 60u);
}

TEST_F(PrintLogTest, ClearStartsAgainWithRoomForTwenty) {
    for (int i = 0; i < 25; ++i)
        PrintLog::Message("x");
    PrintLog::Clear();
    EXPECT_EQ(PrintLog::logCount(), 0);
    EXPECT_EQ(PrintLog::GetLog().size(), 20u);
    PrintLog::Message("after");
    EXPECT_EQ(PrintLog::GetLog()[0], "after");
}

TEST_F(PrintLogTest, TwoThreadsWritingAtOnceLoseNothing) {
    constexpr int perThread = 5000;
    auto writer = [](char name) {
        for (int i = 0; i < perThread; ++i)
            PrintLog::Message(std::string(1, name) + std::to_string(i));
    };
    std::thread a(writer, 'a'), b(writer, 'b');
    a.join();
    b.join();
    EXPECT_EQ(PrintLog::logCount(), 2 * perThread);
    const std::vector<std::string> log = PrintLog::GetLog();
    EXPECT_EQ(log.size() % 20, 0u);
    // GetLog also returns the unused slots as empty strings, so the range stops at the message
    // count. The 10000 texts all differ (a0, b0, a1 and so on): a lost or overwritten message
    // would leave fewer distinct texts or an empty one.
    const std::set<std::string> seen(log.begin(), log.begin() + 2 * perThread);
    EXPECT_EQ(seen.size(), std::size_t(2 * perThread));
    EXPECT_EQ(seen.count(""), 0u);
    // Each thread's own messages stay in its order.
    int lastA = -1;
    // Entries of b may lie anywhere between those of a and are skipped. Starting lastA at -1 makes
    // a0 the first one accepted.
    for (int i = 0; i < 2 * perThread; ++i) {
        if (log[std::size_t(i)][0] != 'a') continue;
        const int n = std::stoi(log[std::size_t(i)].substr(1));
        EXPECT_EQ(n, lastA + 1);
        lastA = n;
    }
}

}  // namespace
