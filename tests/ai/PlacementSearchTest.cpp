#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ai/ComputerControl.h"
#include "board/BlockInfo.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "engine/Random.h"

namespace {

using Docking = ComputerControl::DockingInfo;
constexpr int kEmpty = ComputerControl::emptyLine;

int Row(std::initializer_list<int> columns) {
    int word = kEmpty;
    for (int x : columns)
        word |= 1 << x;
    return word;
}

int RowWithHoles(std::initializer_list<int> holes) {
    int word = ComputerControl::fullLine;
    for (int x : holes)
        word &= ~(1 << x);
    return word;
}

// A computer player without a board: the search runs on rows the test writes.
struct SearchFixture : ::testing::Test {
    engine::Engine engine{[] {
        engine::Engine::Options options;
        options.seed = 7;
        options.store = std::make_unique<engine::MemoryStore>();
        options.diagnostics = nullptr;
        return options;
    }()};
    ComputerControl& ai = engine.CreateNode("Computer").AddComponent<ComputerControl>();
    std::ostringstream log;

    SearchFixture() { ai.diagnostics = &log; }

    // Rows from the bottom up; the rest stay empty.
    void SetRows(const std::vector<int>& rows) {
        ai.targetBoardMap.fill(kEmpty);
        for (std::size_t y = 0; y < rows.size(); ++y)
            ai.targetBoardMap[y] = rows[y];
    }

    const Docking* Candidate(int locationX, int rotation) const {
        for (const Docking& d : ai.dockingList()) {
            if (d.locationX == locationX && d.rotation == rotation) return &d;
        }
        return nullptr;
    }
};

// --- rankings ---

struct RankingCase {
    const char* name;
    int method;
    int targetX;
    Docking current;
    Docking next;
    bool nextWins;
};

// Fields: indexID, locationX, locationY, rotation, numberOfSpace, numberOfLine, overallHeight.
const RankingCase rankingCases[] = {
    {"holeFirst fewer holes beat more lines",
     0,
     4,
     {0, 4, 0, 0, 1, 2, 0},
     {0, 4, 5, 0, 0, 0, 9},
     true},
    {"holeFirst more lines", 0, 4, {0, 4, 0, 0, 0, 0, 0}, {0, 4, 0, 0, 0, 1, 0}, true},
    {"holeFirst lower row", 0, 4, {0, 4, 3, 0, 0, 0, 0}, {0, 4, 2, 0, 0, 0, 5}, true},
    {"holeFirst ignores height", 0, 4, {0, 4, 2, 0, 0, 0, 9}, {0, 4, 2, 0, 0, 0, 1}, false},
    {"holeFirst nearer wins", 0, 4, {0, 7, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0, 0}, true},
    {"holeFirst farther loses", 0, 4, {0, 5, 0, 0, 0, 0, 0}, {0, 9, 0, 0, 0, 0, 0}, false},
    {"holeFirst equal distance keeps first",
     0,
     4,
     {0, 5, 0, 0, 0, 0, 0},
     {0, 3, 0, 0, 0, 0, 0},
     false},
    {"lineFirst more lines beat holes", 1, 4, {0, 4, 0, 0, 0, 0, 0}, {0, 4, 5, 0, 3, 1, 9}, true},
    {"lineFirst lower height", 2, 4, {0, 4, 0, 0, 0, 0, 3}, {0, 4, 4, 0, 2, 0, 2}, true},
    {"lineFirst lower row", 1, 4, {0, 4, 3, 0, 0, 0, 2}, {0, 4, 2, 0, 2, 0, 2}, true},
    {"lineFirst fewer holes", 2, 4, {0, 4, 2, 0, 2, 0, 2}, {0, 4, 2, 0, 1, 0, 2}, true},
    {"lineFirst farther wins", 1, 4, {0, 5, 0, 0, 0, 0, 0}, {0, 9, 0, 0, 0, 0, 0}, true},
    {"lineFirst nearer loses", 2, 4, {0, 7, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0, 0}, false},
    {"lineFirst equal distance keeps first",
     1,
     4,
     {0, 6, 0, 0, 0, 0, 0},
     {0, 2, 0, 0, 0, 0, 0},
     false},
    {"full tie keeps first", 0, 4, {0, 4, 1, 2, 0, 0, 1}, {0, 4, 1, 3, 0, 0, 1}, false},
    {"full tie keeps first lineFirst", 1, 4, {0, 4, 1, 2, 0, 0, 1}, {0, 4, 1, 3, 0, 0, 1}, false},
};

TEST_F(SearchFixture, RankingsTakeTheirCriteriaInOrder) {
    for (const RankingCase& c : rankingCases) {
        ai.methodOfSearching = c.method;
        ai.targetX = c.targetX;
        EXPECT_EQ(ai.isBetter(c.current, c.next), c.nextWins) << c.name;
    }
}

// A tower in column 5 spoils the block's own column; the rest of the floor is level.
TEST_F(SearchFixture, TieBreaksAreOppositeInTheTwoRankings) {
    SetRows({Row({5}), Row({5}), Row({5})});

    ai.methodOfSearching = 0;
    Docking hole = ai.FindTargetPosition(0, 4, 21, 11);
    // Columns 4 and 6 are equally near; the rightward scan finds 6 (shift 5) first.
    EXPECT_EQ(hole.locationX, 5);
    EXPECT_EQ(hole.locationY, 0);
    EXPECT_EQ(hole.indexID, 11);

    for (int method : {1, 2}) {
        ai.methodOfSearching = method;
        Docking line = ai.FindTargetPosition(0, 4, 21, 11);
        // Shift 9 is 5 columns away, shift 0 only 4.
        EXPECT_EQ(line.locationX, 9) << method;
        EXPECT_EQ(line.rotation, 0) << "identical turns: the first found stays";
    }
}

TEST_F(SearchFixture, LineFirstGoesToTheFarthestColumn) {
    // From shift 4 the extremes are 9 (5 away) and 0 (4 away); from shift 5 they are 9 (4 away)
    // and 0 (5 away).
    SetRows({});
    ai.methodOfSearching = 1;
    EXPECT_EQ(ai.FindTargetPosition(0, 5, 21, 0).locationX, 0);
    EXPECT_EQ(ai.FindTargetPosition(0, 4, 21, 0).locationX, 9);
}

// --- dead line ---

TEST_F(SearchFixture, NoCandidateWhenEveryLandingReachesTheDeadLine) {
    // A stack up to row 19 whose top row has two single-cell openings five columns apart (and a
    // covered well in column 1): every block of two or more cells keeps a cell in row 20.
    std::vector<int> rows(19, RowWithHoles({1}));
    rows.push_back(RowWithHoles({3, 8}));
    SetRows(rows);
    for (int type : {1, 2, 4, 5, 11, 12, 14, 16}) {
        for (int method : {0, 1}) {
            ai.methodOfSearching = method;
            Docking result = ai.FindTargetPosition(type, 4, 21, 3);
            EXPECT_EQ(result.locationY, -1) << "type " << type;
            EXPECT_EQ(result.numberOfLine, 0) << "type " << type;
            EXPECT_TRUE(ai.dockingList().empty()) << "type " << type;
        }
    }
    // A single cell fits into an opening and stays below the dead line.
    Docking single = ai.FindTargetPosition(0, 4, 21, 3);
    EXPECT_EQ(single.locationY, 19);
    EXPECT_EQ(ai.dockingList().size(), 4u * 2u);  // two openings in each of the four turns
}

TEST_F(SearchFixture, ClearingBelowTheDeadLineKeepsACandidate) {
    // Rows 0..19 full but for column 10: a vertical line clears four rows and the stack ends
    // below the dead line.
    std::vector<int> rows(20, RowWithHoles({10}));
    SetRows(rows);
    ai.methodOfSearching = 0;
    Docking result = ai.FindTargetPosition(4, 4, 21, 0);
    ASSERT_NE(result.locationY, -1);
    EXPECT_EQ(result.numberOfLine, 4);
    EXPECT_EQ(result.locationX, 9);  // grid column 1 on board column 10
    EXPECT_EQ(result.overallHeight, 15);
}

// --- scans ---

struct ScanCase {
    const char* name;
    int startY;
    bool reachesWell;
};

TEST_F(SearchFixture, BlockedColumnStopsTheScan) {
    // Column 8 is a wall up to row 10; column 10 is a one-cell well that would complete row 0.
    std::vector<int> rows{RowWithHoles({10})};
    for (int y = 1; y <= 10; ++y)
        rows.push_back(Row({8}));
    const ScanCase cases[] = {
        {"below the top of the wall", 5, false},
        {"above the wall", 21, true},
    };
    for (const ScanCase& c : cases) {
        SetRows(rows);
        for (int method : {0, 1, 2}) {
            ai.methodOfSearching = method;
            Docking result = ai.FindTargetPosition(0, 4, c.startY, 0);
            EXPECT_EQ(result.numberOfLine, c.reachesWell ? 1 : 0) << c.name;
        }
        const bool triedBeyond = std::any_of(ai.dockingList().begin(), ai.dockingList().end(),
                                             [](const Docking& d) { return d.locationX >= 7; });
        EXPECT_EQ(triedBeyond, c.reachesWell) << c.name;
        if (!c.reachesWell) {
            EXPECT_NE(Candidate(6, 0), nullptr) << "the column before the wall is tried";
            EXPECT_NE(Candidate(0, 0), nullptr) << "the leftward scan is not stopped";
        }
    }
}

TEST_F(SearchFixture, BlockedColumnStopsTheLeftwardScan) {
    // Column 3 is a wall up to row 8; a block at row 4 cannot pass it to the left.
    std::vector<int> rows;
    for (int y = 0; y <= 8; ++y)
        rows.push_back(Row({3}));
    SetRows(rows);
    ai.FindTargetPosition(0, 4, 4, 0);
    EXPECT_NE(Candidate(3, 0), nullptr);
    EXPECT_EQ(Candidate(1, 0), nullptr);
    EXPECT_EQ(Candidate(0, 0), nullptr);
    EXPECT_NE(Candidate(9, 0), nullptr);
}

// --- scoring of one trial ---

TEST_F(SearchFixture, TwoCompletedRowsAreScoredOnTheCompactedStack) {
    SetRows({RowWithHoles({5}), RowWithHoles({5}), Row({1, 2, 3}), Row({1})});
    ai.methodOfSearching = 1;
    Docking result = ai.FindTargetPosition(4, 4, 21, 0);
    // Upright line (grid column 1) on board column 5, rows 0 to 3.
    const Docking* upright = Candidate(4, 1);
    ASSERT_NE(upright, nullptr);
    EXPECT_EQ(upright->locationY, 0);
    EXPECT_EQ(upright->numberOfLine, 2);
    EXPECT_EQ(upright->numberOfSpace, 0);
    EXPECT_EQ(upright->overallHeight, 1);
    EXPECT_EQ(result.numberOfLine, 2);

    // Repeating the trial leaves its board in testMap: the former rows 2 and 3 moved down.
    ai.PrintDataLog(*upright);
    EXPECT_EQ(ai.testMap[0], Row({1, 2, 3, 5}));
    EXPECT_EQ(ai.testMap[1], Row({1, 5}));
    for (int y = 2; y < ComputerControl::boardSizeY; ++y)
        EXPECT_EQ(ai.testMap[std::size_t(y)], kEmpty);
    EXPECT_FALSE(ai.canPrint);
}

TEST_F(SearchFixture, ClearingAlsoClosesRowsThatWereAlreadyEmpty) {
    // Row 1 is empty under a roof (as an item block can leave it); clearing row 0 closes it.
    SetRows({RowWithHoles({10}), kEmpty, Row({1, 2, 3, 4, 5, 6, 7, 8, 9})});
    ai.FindTargetPosition(0, 4, 21, 0);
    const Docking* well = Candidate(9, 0);
    ASSERT_NE(well, nullptr);
    EXPECT_EQ(well->locationY, 0);
    EXPECT_EQ(well->numberOfLine, 1);
    EXPECT_EQ(well->numberOfSpace, 0);
    EXPECT_EQ(well->overallHeight, 0);

    // Without a clear the empty row stays: nine covered holes, and the height stops below it.
    const Docking* roof = Candidate(0, 0);
    ASSERT_NE(roof, nullptr);
    EXPECT_EQ(roof->locationY, 3);
    EXPECT_EQ(roof->numberOfLine, 0);
    EXPECT_EQ(roof->numberOfSpace, 9);
    EXPECT_EQ(roof->overallHeight, 0);
}

TEST_F(SearchFixture, SquareOnAnEmptyBoard) {
    SetRows({});
    for (int method : {0, 1}) {
        ai.methodOfSearching = method;
        Docking result = ai.FindTargetPosition(5, 4, 21, 2);
        EXPECT_EQ(result.locationY, 0);
        EXPECT_EQ(result.overallHeight, 1);
        EXPECT_EQ(result.numberOfSpace, 0);
        EXPECT_EQ(result.numberOfLine, 0);
        for (const Docking& d : ai.dockingList()) {
            EXPECT_EQ(d.overallHeight, 1);
            EXPECT_EQ(d.numberOfSpace, 0);
        }
    }
    // Every shift whose square lies inside the board, in every turn: shifts 0 to 8 (grid
    // columns 1 and 2 on board columns 1..10 need shifts 0..8).
    EXPECT_EQ(ai.dockingList().size(), 4u * 9u);
}

TEST_F(SearchFixture, HolesCountOnlyUnderAFilledCell) {
    // A lying line on a single cell in column 2 covers columns 1, 3 and 4 of row 0.
    SetRows({Row({2})});
    ai.FindTargetPosition(4, 4, 21, 0);
    const Docking* lying = Candidate(1, 0);
    ASSERT_NE(lying, nullptr);
    EXPECT_EQ(lying->locationY, 1);
    EXPECT_EQ(lying->numberOfSpace, 3);
    EXPECT_EQ(lying->overallHeight, 1);
    const Docking* beside = Candidate(2, 1);  // upright in column 3, next to the cell
    ASSERT_NE(beside, nullptr);
    EXPECT_EQ(beside->numberOfSpace, 0);
    EXPECT_EQ(beside->overallHeight, 3);
}

// --- landing row ---

struct LandingCase {
    const char* name;
    int type;
    int rotation;
    int locationX;
    int locationY;
    int expected;
};

TEST_F(SearchFixture, FindDockingPosition) {
    SetRows({Row({1, 2, 3}), Row({1}), kEmpty, Row({7})});
    const LandingCase cases[] = {
        {"overlap where it stands", 0, 0, 0, 1, -1},
        {"right wall", 1, 0, 9, 10, -1},
        {"left wall", 4, 1, -1, 10, -1},
        {"at row 0", 0, 0, 5, 0, 0},
        {"on the floor", 0, 0, 4, 21, 0},
        {"on the stack", 0, 0, 0, 21, 2},
        {"under an overhang", 0, 0, 6, 2, 0},
        {"on top of the overhang", 0, 0, 6, 10, 4},
        {"lying line over columns 1 to 4", 4, 0, 1, 21, 2},
    };
    for (const LandingCase& c : cases) {
        ComputerControl::SampleBlock trial;
        trial.locationX = c.locationX;
        trial.locationY = c.locationY;
        trial.rotation = c.rotation;
        trial.elementMap = BlockInfo::map(c.type, c.rotation);
        EXPECT_EQ(ai.FindDockingPosition(trial), c.expected) << c.name;
        EXPECT_EQ(ai.CheckOverlap(trial), c.expected == -1) << c.name;
    }
}

// --- diagnostics ---

TEST_F(SearchFixture, PrintMapWritesRowsFromTheTop) {
    ComputerControl::BoardMap rows;
    rows.fill(kEmpty);
    rows[0] = Row({1, 10});
    rows[24] = Row({2});
    ai.PrintMap(rows);
    std::istringstream in(log.str());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines[0], " 0 1 0 0 0 0 0 0 0 0 : 24");
    EXPECT_EQ(lines[1], " 0 0 0 0 0 0 0 0 0 0 : 23");
    EXPECT_EQ(lines[24], " 1 0 0 0 0 0 0 0 0 1 : 0");
    EXPECT_EQ(lines[25], "--------------------");
}

TEST_F(SearchFixture, PrintInfoOnlyWhileCanPrint) {
    ai.PrintInfo("hidden");
    EXPECT_EQ(log.str(), "");
    ai.canPrint = true;
    ai.PrintInfo("shown");
    EXPECT_EQ(log.str(), "shown\n");
}

TEST_F(SearchFixture, PrintDataLogRepeatsOneTrialAndPrintsIt) {
    SetRows({Row({1, 2, 3})});
    Docking result = ai.FindTargetPosition(2, 4, 21, 0);
    ASSERT_EQ(log.str(), "") << "the search itself prints nothing";
    ai.PrintDataLog(result);
    EXPECT_NE(log.str().find("landing row " + std::to_string(result.locationY)), std::string::npos);
    EXPECT_NE(log.str().find("--------------------"), std::string::npos);
    EXPECT_FALSE(ai.canPrint);
}

}  // namespace

namespace {

// The rules of one trial written out plainly, cell by cell, to check the word-and-mask search
// against on random stacks.
struct PlainTrial {
    bool stands = false;
    bool candidate = false;
    Docking info;
};

PlainTrial PlainCanDock(const ComputerControl::BoardMap& board, int type, int x, int y,
                        int rotation) {
    const BlockShapes::RowMasks& masks = BlockInfo::map(type, rotation);
    auto filled = [](const ComputerControl::BoardMap& map, int column, int row) {
        if (column < 1 || column > 10 || row < 0) return true;
        if (row >= ComputerControl::boardSizeY) return false;
        return (map[std::size_t(row)] >> column & 1) != 0;
    };
    auto overlaps = [&](int atY) {
        for (int i = 0; i < 4; ++i)
            for (int g = 0; g < 4; ++g)
                if ((masks[std::size_t(i)] >> g & 1) && filled(board, x + g, atY + i)) return true;
        return false;
    };
    PlainTrial t;
    if (overlaps(y)) return t;
    t.stands = true;
    int a = y <= 0 ? 0 : -1;
    for (int at = y; a < 0 && at >= 1; --at)
        if (overlaps(at - 1)) a = at;
    if (a < 0) a = 0;
    ComputerControl::BoardMap map = board;
    for (int i = 0; i < 4; ++i)
        for (int g = 0; g < 4; ++g)
            if ((masks[std::size_t(i)] >> g & 1) && a + i < 25)
                map[std::size_t(a + i)] |= 1 << (x + g);
    int lines = 0;
    for (int row = 24; row >= 0; --row) {
        if (map[std::size_t(row)] == ComputerControl::fullLine) {
            map[std::size_t(row)] = kEmpty;
            ++lines;
        }
    }
    if (lines) {
        for (int r = 0; r < 24; ++r) {
            if (map[std::size_t(r)] != kEmpty) continue;
            for (int above = r + 1; above < 25; ++above) {
                if (map[std::size_t(above)] != kEmpty) {
                    map[std::size_t(r)] = map[std::size_t(above)];
                    map[std::size_t(above)] = kEmpty;
                    break;
                }
            }
        }
    }
    for (int row = 20; row < 25; ++row)
        if (map[std::size_t(row)] != kEmpty) return t;
    int space = 0;
    for (int column = 1; column <= 10; ++column) {
        bool seen = false;
        for (int row = 24; row >= 0; --row) {
            if (filled(map, column, row)) {
                seen = true;
            } else if (seen) {
                ++space;
            }
        }
    }
    int lowest = 0;
    while (map[std::size_t(lowest)] != kEmpty)
        ++lowest;
    t.candidate = true;
    t.info = {0, x, a, rotation, space, lines, lowest - 1};
    return t;
}

TEST_F(SearchFixture, AgreesWithThePlainRulesOnRandomStacks) {
    engine::Random random(99);
    for (int round = 0; round < 400; ++round) {
        // A stack of random height with random holes, sometimes an emptied row inside it.
        ComputerControl::BoardMap board;
        board.fill(kEmpty);
        const int height = random.Range(0, 20);
        for (int row = 0; row < height; ++row) {
            int word = kEmpty;
            for (int column = 1; column <= 10; ++column)
                if (random.Range(0, 100) < 75) word |= 1 << column;
            if (word == ComputerControl::fullLine) word &= ~(1 << random.Range(1, 11));
            if (random.Range(0, 10) == 0) word = kEmpty;
            board[std::size_t(row)] = word;
        }
        ai.targetBoardMap = board;
        const int type = random.Range(0, 17);
        const int startX = random.Range(0, 10);
        const int startY = random.Range(0, 10) < 7 ? 21 : random.Range(0, 22);
        ai.FindTargetPosition(type, startX, startY, 0);

        std::vector<Docking> expected;
        for (int rotation = 0; rotation < 4; ++rotation) {
            for (int x = startX; x <= 9; ++x) {
                PlainTrial t = PlainCanDock(board, type, x, startY, rotation);
                if (t.candidate) expected.push_back(t.info);
                if (!t.stands) break;
            }
            for (int x = startX - 1; x >= 0; --x) {
                PlainTrial t = PlainCanDock(board, type, x, startY, rotation);
                if (t.candidate) expected.push_back(t.info);
                if (!t.stands) break;
            }
        }
        ASSERT_EQ(ai.dockingList().size(), expected.size()) << "round " << round;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const Docking& got = ai.dockingList()[i];
            const Docking& want = expected[i];
            EXPECT_EQ(got.locationX, want.locationX) << "round " << round << " #" << i;
            EXPECT_EQ(got.locationY, want.locationY) << "round " << round << " #" << i;
            EXPECT_EQ(got.rotation, want.rotation) << "round " << round << " #" << i;
            EXPECT_EQ(got.numberOfSpace, want.numberOfSpace) << "round " << round << " #" << i;
            EXPECT_EQ(got.numberOfLine, want.numberOfLine) << "round " << round << " #" << i;
            EXPECT_EQ(got.overallHeight, want.overallHeight) << "round " << round << " #" << i;
        }
    }
}

}  // namespace
