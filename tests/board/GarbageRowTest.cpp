/*
 * Checks how garbage rows reach the board: how a row word is drawn, how its cell images wait below
 * row 0, and how a row rises over three frames before the data shifts up. The push tests give the
 * board a block, call AddLine and then step frame by frame, comparing row words, the lift of the
 * board image and the state kept in remainLine, isRunningAddLineProcess and boardIsMoving. Frame
 * counts are exact, because AddLine can lift the board within the call itself, before any step.
 * ExpectCellsMatchImages ties the row bits to the scene nodes once a push is done.
 */
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <set>
#include <string>
#include <vector>

#include "support/BoardFixture.h"
#include "support/NetworkBoardFixture.h"

namespace {

using board_test::BoardScene;
using board_test::BoardSceneOptions;

constexpr int kEmpty = BoardController::emptyLine;
constexpr int kFull = BoardController::fullLine;
// Lift after the first frame of a push. The next frame gives 2/3, and the third goes back to 0
// because the shifted data has taken over the rise.
constexpr float kThird = 1.0f / 3.0f;

// Cells of a row word, walls left out.
int CellCount(int word) {
    // Bits 1 to 10 are the columns and 0x7FE covers just those, so a word with columns 1 and 3 set
    // gives 2 whatever the wall bits hold. The cast is needed because popcount takes only unsigned
    // types.
    return std::popcount(static_cast<unsigned>(word) & 0x7FEu);
}

// Every set bit has its cell image in the grid and under its row's line node, no image sits
// where the bit is clear, and no line node holds an image the grid has lost.
void ExpectCellsMatchImages(const BoardController& board) {
    for (int row = 0; row < BoardController::boardSizeY; ++row) {
        std::size_t images = 0;
        for (int x = 1; x <= BoardController::boardSizeX; ++x) {
            const bool bit = (static_cast<unsigned>(board.GetBoardData(row)) >> x) & 1u;
            engine::Node* image = board.element(x, row).image.get();
            EXPECT_EQ(bit, image != nullptr) << "column " << x << " row " << row;
            if (!image) continue;
            ++images;
            EXPECT_EQ(image->parent(), board.lineNode(row)) << "column " << x << " row " << row;
            // The cell carries its column and the line node carries the row, so a whole row can
            // move by its node's y while the cells keep their x. Both are small whole numbers that
            // a float holds exactly, hence the plain equality.
            EXPECT_EQ(image->localPosition.x, float(x));
        }
        EXPECT_EQ(board.lineNode(row)->localPosition.y, float(row)) << row;
        // The counted images were checked above to hang under this node, so an equal child count
        // rules out leftover children that no grid cell points to.
        EXPECT_EQ(board.lineNode(row)->childCount(), images) << row;
    }
}

// How far the board picture is raised, in rows: 1/3 or 2/3 while a row rises, 0 at rest and right
// after a shift.
float Lift(const BoardScene& scene) {
    return scene.board->boardImage()->localPosition.y;
}

using board_test::NetworkMatch;

TEST(GarbageRow, EveryRowHasACellAndAHole) {
    BoardScene scene;
    std::set<int> seen;
    // Eleven slots let the column numbers 1 to 10 serve as indexes; slot 0 stays unused.
    std::array<int, 11> cellsPerColumn{};
    // With 1022 equally likely words, 5000 draws leave a given one unseen with a chance of about
    // 0.75 percent. About 1014 different words are expected, well above the 950 asked for below.
    for (int i = 0; i < 5000; ++i) {
        const int word = scene.board->GenerateRandomLine();
        ASSERT_EQ(word | kEmpty, word) << "walls stay set";
        ASSERT_NE(word, kEmpty) << "at least one cell";
        ASSERT_NE(word, kFull) << "at least one hole";
        seen.insert(word);
        for (int x = 1; x <= 10; ++x)
            cellsPerColumn[std::size_t(x)] += (word >> x) & 1;
    }
    // 1022 patterns: a fair draw meets most of them and fills each column about half the time.
    EXPECT_GT(seen.size(), 950u);
    // At one half, 5000 draws give 2500 cells in a column with a standard deviation near 35, so
    // 2200 to 2800 leaves wide room for chance and still shows a favoured column.
    for (int x = 1; x <= 10; ++x) {
        EXPECT_GT(cellsPerColumn[std::size_t(x)], 2200) << x;
        EXPECT_LT(cellsPerColumn[std::size_t(x)], 2800) << x;
    }
    // The single-cell and nine-cell extremes are reachable.
    std::set<int> cellCounts;
    for (int word : seen)
        cellCounts.insert(CellCount(word));
    EXPECT_EQ(cellCounts, (std::set<int>{1, 2, 3, 4, 5, 6, 7, 8, 9}));
}

TEST(GarbageRow, CellImagesWaitUnderAddImageOneRowBelow) {
    BoardScene scene;
    const int word = BoardScene::Row({1, 4, 10});
    // Slot x - 1 belongs to column x: columns 1, 4 and 10 come back in slots 0, 3 and 9, and the
    // other slots are null.
    const auto cells = scene.board->CreateLineElements(word);
    EXPECT_EQ(scene.board->addImage()->childCount(), 3u);
    for (int x = 1; x <= 10; ++x) {
        engine::Node* cell = cells[std::size_t(x - 1)].get();
        const bool filled = x == 1 || x == 4 || x == 10;
        ASSERT_EQ(cell != nullptr, filled) << x;
        if (!filled) continue;
        EXPECT_EQ(cell->parent(), scene.board->addImage());
        EXPECT_EQ(cell->localPosition, (engine::Vec3{float(x), -1, 0}));
    }
    // Pictures come from the twenty block pictures, never the grey one.
    std::set<std::string> textures;
    // A row open only at column 5 has nine cells, so 200 rows make 1800 picture draws. If the
    // twenty pictures are drawn evenly, the chance of missing one is practically zero, and the
    // sets can be compared for equality.
    for (int i = 0; i < 200; ++i) {
        for (const auto& cell : scene.board->CreateLineElements(BoardScene::RowWithHoles({5}))) {
            if (cell) textures.insert(cell->sprite->texture);
        }
    }
    std::set<std::string> expected;
    for (int picture = 0; picture < 20; ++picture)
        expected.insert(scene.board->BlockTexture[std::size_t(picture)]);
    EXPECT_EQ(textures, expected);
}

TEST(GarbageRow, OneRowRisesInThirdsThenShiftsUnderTheFallingBlock) {
    BoardScene scene;
    scene.Step();
    const int row0 = BoardScene::Row({2, 5, 6});
    const int row1 = BoardScene::Row({5});
    scene.SetRows({row0, row1});
    // These pointers are taken before the push so that the later checks can tell a node that moved
    // from a new one with the same contents.
    engine::Node* line0 = scene.board->lineNode(0);
    engine::Node* line1 = scene.board->lineNode(1);
    engine::Node* line24 = scene.board->lineNode(24);
    engine::Node* cell25 = scene.board->element(5, 1).image.get();
    BlockType& block = scene.Spawn(2, 0, 4, 10);
    const int landingBefore = block.projected.locationY;

    scene.board->AddLine(1);
    // The push starts at once under a block that can still step down.
    EXPECT_TRUE(scene.board->isRunningAddLineProcess);
    EXPECT_TRUE(scene.board->boardIsMoving);
    EXPECT_EQ(scene.board->remainLine, 1);
    EXPECT_FLOAT_EQ(Lift(scene), kThird);
    engine::Node* addImage = scene.board->addImage();
    // The waiting images stand for the drawn row until the shift. Their number has to come back as
    // the number of cells in row 0 and as the children of its line node.
    const std::size_t garbageCells = addImage->childCount();
    EXPECT_GE(garbageCells, 1u);
    EXPECT_LE(garbageCells, 9u);
    EXPECT_EQ(scene.board->GetBoardData(0), row0);  // no data moves before the last third

    scene.Step();
    EXPECT_FLOAT_EQ(Lift(scene), 2 * kThird);
    EXPECT_EQ(scene.board->GetBoardData(0), row0);

    // The third frame drops the picture back to 0 and moves the rows up by one together, so on
    // screen the stack ends where the lift was heading and doesn't jump.
    scene.Step();
    EXPECT_FLOAT_EQ(Lift(scene), 0.0f);
    EXPECT_FALSE(scene.board->boardIsMoving);
    const int garbage = scene.board->GetBoardData(0);
    EXPECT_EQ(std::size_t(CellCount(garbage)), garbageCells);
    EXPECT_EQ(scene.board->GetBoardData(1), row0);
    EXPECT_EQ(scene.board->GetBoardData(2), row1);
    EXPECT_EQ(scene.board->GetBoardData(3), kEmpty);
    // Rows moved with their line nodes; the freed top line serves row 0 now.
    EXPECT_EQ(scene.board->lineNode(1), line0);
    EXPECT_EQ(scene.board->lineNode(2), line1);
    EXPECT_EQ(scene.board->lineNode(0), line24);
    EXPECT_EQ(scene.board->element(5, 2).image.get(), cell25);
    EXPECT_EQ(addImage->childCount(), 0u);
    EXPECT_EQ(line24->childCount(), garbageCells);
    ExpectCellsMatchImages(*scene.board);
    // The block keeps its row; its landing row came one closer.
    EXPECT_EQ(block.current.locationY, 10);
    EXPECT_EQ(block.projected.locationY, landingBefore + 1);
    EXPECT_EQ(scene.board->ProjectedObject()->localPosition.y, float(landingBefore + 1));
    EXPECT_EQ(scene.board->activeBlock(), &block);

    // The row counts as pushed one frame later.
    EXPECT_EQ(scene.board->remainLine, 1);
    EXPECT_TRUE(scene.board->isRunningAddLineProcess);
    scene.Step();
    EXPECT_EQ(scene.board->remainLine, 0);
    EXPECT_FALSE(scene.board->isRunningAddLineProcess);
    scene.Step(30);
    EXPECT_EQ(scene.board->GetBoardData(3), kEmpty);  // nothing more comes
}

TEST(GarbageRow, RowsGoInOneAtATimeAndLateRowsJoinTheRunningPush) {
    BoardScene scene;
    scene.Step();
    scene.Spawn(5, 0, 4, 15);
    scene.board->AddLine(2);
    std::vector<int> shiftFrames;
    // Entry 0 is the lift that AddLine leaves behind, so entry n is the lift after frame n and the
    // cycle below can be checked by index.
    std::vector<float> lifts{Lift(scene)};
    int lastRow0 = scene.board->GetBoardData(0);
    int cellsPushed = 0;
    for (int frame = 1; frame <= 30; ++frame) {
        if (frame == 4) {
            // The first of the two rows shifted in frame 2 and was counted off in frame 3, leaving
            // 1, and 3 more make 4. Late rows only raise the count; the pace of the running push
            // must not change.
            scene.board->AddLine(3);  // while the second row rises
            EXPECT_EQ(scene.board->remainLine, 4);
        }
        scene.Step();
        lifts.push_back(Lift(scene));
        if (scene.board->GetBoardData(0) != lastRow0) {
            shiftFrames.push_back(frame);
            lastRow0 = scene.board->GetBoardData(0);
            cellsPushed += CellCount(lastRow0);
            EXPECT_FALSE(scene.board->boardIsMoving) << frame;
        }
    }
    // The first third is done inside AddLine, so the first shift comes in frame 2 and the others
    // follow three frames apart: 2 + 4 * 3 = 14 for the fifth row.
    EXPECT_EQ(shiftFrames, (std::vector<int>{2, 5, 8, 11, 14}));
    const std::vector<float> cycle{kThird, 2 * kThird, 0};
    for (std::size_t i = 0; i < 15; ++i)
        EXPECT_FLOAT_EQ(lifts[i], cycle[i % 3]) << "frame " << i;
    for (std::size_t i = 15; i < lifts.size(); ++i)
        EXPECT_FLOAT_EQ(lifts[i], 0.0f) << "frame " << i;
    EXPECT_EQ(scene.board->remainLine, 0);
    EXPECT_FALSE(scene.board->isRunningAddLineProcess);
    for (int row = 0; row < 5; ++row)
        EXPECT_NE(scene.board->GetBoardData(row), kEmpty) << row;
    EXPECT_EQ(scene.board->GetBoardData(5), kEmpty);
    int cells = 0;
    for (int row = 0; row < 5; ++row)
        cells += CellCount(scene.board->GetBoardData(row));
    // The cells counted as the rows came in at row 0 must equal those now in rows 0 to 4, so no
    // row lost or gained a cell on its way up.
    EXPECT_EQ(cells, cellsPushed);
    ExpectCellsMatchImages(*scene.board);
}

TEST(GarbageRow, RestingBlockDocksFirstAndTheRowsComeUnderTheNextBlock) {
    // This scene supplies its own blocks in place of Spawn, because the test needs a next block to
    // follow the docked one.
    BoardScene scene({.withSide = true});
    ASSERT_GT(scene.StepUntilBlock(), 0);
    BlockBaseClass* first = scene.board->activeBlock();
    // Takes the block down to its lowest row, so that AddLine meets one that can't step down any
    // more. In that case it docks the block instead of lifting the board under it.
    while (first->CanMoveDown())
        ASSERT_TRUE(scene.board->MoveDown());
    const int restRow = first->currentY();
    scene.board->AddLine(2);
    EXPECT_EQ(scene.board->activeBlock(), nullptr);  // docked, and forgotten at once
    EXPECT_FALSE(scene.board->boardIsMoving);

    // Nothing rises until the docked block has been checked and the next block has come.
    int frames = 0;
    while (!scene.board->activeBlock() && frames < 100) {
        scene.Step();
        ++frames;
        if (!scene.board->activeBlock()) {
            EXPECT_FALSE(scene.board->boardIsMoving) << frames;
        }
    }
    ASSERT_NE(scene.board->activeBlock(), nullptr);
    BlockBaseClass* next = scene.board->activeBlock();
    EXPECT_NE(next, first);
    EXPECT_TRUE(scene.board->boardIsMoving);  // in the frame the next block came
    std::array<int, 4> docked{};
    // The words from the rest row upwards are remembered here. After two pushes they must stand
    // two rows higher, so the one at restRow + 3 is looked for at restRow + 5.
    for (int row = 0; row < 4; ++row)
        docked[std::size_t(row)] = scene.board->GetBoardData(restRow + row);
    EXPECT_NE(docked[0], kEmpty);

    // The first third was done in the frame the block came. Of these six frames the second and
    // fifth bring the shifts, and the sixth counts the last row off.
    scene.Step(6);
    EXPECT_EQ(scene.board->remainLine, 0);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(scene.board->GetBoardData(restRow + row + 2), docked[std::size_t(row)]) << row;
    EXPECT_NE(scene.board->GetBoardData(0), kEmpty);
    EXPECT_NE(scene.board->GetBoardData(1), kEmpty);
    EXPECT_EQ(scene.board->activeBlock(), next);
    EXPECT_EQ(next->currentY(), 21);
    ExpectCellsMatchImages(*scene.board);
}

TEST(GarbageRow, LiftIntoTheDeadLineEndsTheGameAndDropsTheRest) {
    struct Case {
        int topRow;  // the highest settled cell before the push
        int sent;
        int pushed;  // rows that go in
        bool over;
    };
    // A settled cell in row 20 ends the game. From 19 one push reaches it and from 18 two do, so
    // not all three rows go in; from 17 two pushes stop at 19 and the game goes on.
    const Case cases[] = {{19, 3, 1, true}, {18, 3, 2, true}, {17, 2, 2, false}};
    for (const Case& c : cases) {
        BoardScene scene;
        scene.Step();
        scene.board->AddElementToBoard(&scene.board->CreateElementImage(nullptr, 3), 10, c.topRow);
        BlockType& block = scene.Spawn(1, 0, 2, 21);
        scene.board->AddLine(c.sent);
        int shifts = 0;
        int reportFrame = -1;
        int frame = 0;
        int lastTop = c.topRow;
        for (frame = 1; frame <= 60; ++frame) {
            scene.Step();
            // The cell placed in column 10 turns up one row higher after a shift, so counting its
            // moves counts the rows that went in.
            if (scene.board->element(10, lastTop + 1).image) {
                ++lastTop;
                ++shifts;
                if (lastTop >= 20) {
                    EXPECT_TRUE(scene.board->isGameOver) << "at once";
                }
            }
            // Keeps the first frame in which the state knows. The board's own flag is up at the
            // shift in frame 2 or 5 and the state follows in frame 3 or 6, which is three times
            // the rows pushed.
            if (reportFrame < 0 && scene.state->isGameover) reportFrame = frame;
        }
        EXPECT_EQ(shifts, c.pushed) << c.topRow;
        EXPECT_EQ(scene.board->isGameOver, c.over) << c.topRow;
        EXPECT_EQ(scene.state->isGameover, c.over) << c.topRow;
        EXPECT_FALSE(scene.board->isRunningAddLineProcess) << c.topRow;
        if (c.over) {
            // Reported at the end of the frame after the shift that reached row 20.
            EXPECT_EQ(reportFrame, 3 * c.pushed) << c.topRow;
            // The row whose shift ended the game isn't counted off, hence the + 1: with 1 of 3
            // rows pushed remainLine stays at 3, and with 2 of 3 it stays at 2.
            EXPECT_EQ(scene.board->remainLine, c.sent - c.pushed + 1) << "dropped, not pushed";
            EXPECT_EQ(block.current.elements[0].image->sprite->texture, "block-dead");
        } else {
            EXPECT_EQ(scene.board->remainLine, 0);
        }
        ExpectCellsMatchImages(*scene.board);
    }
}

TEST(GarbageRow, NothingGoesInWhileTheBoardTakesNoControl) {
    enum class Stop { Pause, NoBlock, Over };
    for (Stop stop : {Stop::Pause, Stop::NoBlock, Stop::Over}) {
        BoardScene scene;
        scene.Step();
        scene.SetRows({BoardScene::Row({3})});
        BlockType& block = scene.Spawn(2, 0, 4, 10);
        if (stop == Stop::Pause) scene.board->isPause = true;
        if (stop == Stop::NoBlock) scene.board->currentBlock.reset();
        if (stop == Stop::Over) scene.board->isGameOver = true;
        scene.board->AddLine(2);
        // A stop holds the rows back without cancelling them: after 60 frames the process still
        // runs and still owes both.
        scene.Step(60);
        EXPECT_TRUE(scene.board->isRunningAddLineProcess);
        EXPECT_FALSE(scene.board->boardIsMoving);
        EXPECT_EQ(scene.board->remainLine, 2);
        EXPECT_EQ(scene.board->GetBoardData(0), BoardScene::Row({3}));
        EXPECT_EQ(Lift(scene), 0.0f);
        // Once the board takes control again the rows go in.
        scene.board->isPause = false;
        scene.board->currentBlock = &block;
        // Only the game-over case keeps its stop. For the other two, six frames are enough for two
        // pushes of three, which take the marked row from 0 to 2.
        scene.board->isGameOver = stop == Stop::Over;
        scene.Step(6);
        EXPECT_EQ(scene.board->GetBoardData(2) == BoardScene::Row({3}), stop != Stop::Over);
    }
}

TEST(GarbageRow, BlockDockedDuringThePushLandsOnTheRaisedStack) {
    BoardScene scene;
    scene.Step();
    // Row 0 lacks only column 1, so it isn't full. In column 5 the stack ends at row 2, which
    // leaves row 3 free under a block at row 4.
    scene.SetRows({kFull & ~(1 << 1), BoardScene::Row({2, 3}), BoardScene::Row({4, 5, 6})});
    // A single cell over column 5, two rows above the stack: it can step down once.
    BlockType& block = scene.Spawn(0, 0, 4, 4);
    const int column = block.current.GetElementBoardLocationX(0);
    ASSERT_EQ(column, 5);
    scene.board->AddLine(1);
    // Brings the lift to 2/3. The shift is due in the next frame and will put the top of the stack
    // into row 3, the very row the block could otherwise step into.
    scene.Step();
    // Mid-push, with the stack about to rise, the step is refused and the block docks.
    EXPECT_FALSE(scene.board->MoveDown());
    scene.Step(3);
    // The top of the stack went from row 2 to 3 and the docked cell ends in row 4, right on it,
    // with neither an overlap nor a gap.
    EXPECT_EQ(scene.board->GetBoardData(3), BoardScene::Row({4, 5, 6}));
    EXPECT_EQ(scene.board->GetBoardData(4), BoardScene::Row({5}));
    ExpectCellsMatchImages(*scene.board);
}

TEST(GarbageRow, NetworkRowsComeFromThePlayersQueue) {
    for (bool master : {true, false}) {
        BoardScene scene;
        scene.Step();
        // The player's network object, reduced to its queue of patterns.
        struct Queue final : PlayerNetworkCommands {
            // Counts the requests for more patterns: none while the push still waits, and on the
            // master two once two rows have gone in.
            void CmdGenerateNewRandomLineData() override { ++asked; }
            bool HasRandomLineData() const override { return read < patterns.size(); }
            // Past the end it answers 0, which would make a row without cells. The push therefore
            // has to go by HasRandomLineData and wait until a pattern is there.
            int getRandomLineData() override {
                return read < patterns.size() ? patterns[read++] : 0;
            }
            std::vector<int> patterns;
            std::size_t read = 0;
            int asked = 0;
        } player;
        std::vector<int>& queue = player.patterns;
        const std::size_t& read = player.read;
        const int& asked = player.asked;
        NetworkMatch(*scene.board, master, &player);
        scene.Spawn(2, 0, 4, 15);
        scene.board->AddLine(2);
        // The first pattern has not arrived: the push waits without starting to rise.
        scene.Step(10);
        EXPECT_FALSE(scene.board->boardIsMoving);
        EXPECT_EQ(asked, 0);
        // These patterns carry no wall bits: 2 * 5 is binary 1010, columns 1 and 3, and the board
        // adds the walls. The first pattern goes in first, so the second push lifts it to row 1.
        queue = {2 * 5, 2 * 1000};
        // Two pushes of three frames fit into seven with one to spare; here the lift starts in a
        // step and not inside AddLine.
        scene.Step(7);
        EXPECT_EQ(scene.board->GetBoardData(0), 2 * 1000 | kEmpty);
        EXPECT_EQ(scene.board->GetBoardData(1), 2 * 5 | kEmpty);
        EXPECT_EQ(asked, master ? 2 : 0) << "only the board's own device asks for more";
        EXPECT_EQ(read, 2u);
        ExpectCellsMatchImages(*scene.board);
    }
    // A network that is gone answers 0: an all-holes row.
    BoardScene scene;
    // First there is no player object at all, then one that offers no patterns. Both must still
    // give a word with its walls set, though a row drawn locally would have at least one cell.
    NetworkBoard& network = NetworkMatch(*scene.board, false, nullptr);
    EXPECT_EQ(scene.board->GenerateRandomLine(), kEmpty);
    PlayerNetworkCommands emptyQueue;
    network.player = &emptyQueue;
    EXPECT_EQ(scene.board->GenerateRandomLine(), kEmpty);
}

}  // namespace
