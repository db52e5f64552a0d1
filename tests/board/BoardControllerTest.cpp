/*
 * Drives a BoardController frame by frame and checks the rules for docked rows: clearing, scoring,
 * closing gaps, item marks, game over and control of the falling block. A row exists both as a
 * word read with GetBoardData and as cell images under a line node, and the two have to stay in
 * step. Rows run from 0 at the floor to 24, columns from 1 to 10. Row checks are coroutines that
 * go on as the scene steps; tests run them to their end or stop at a chosen frame. The expected
 * counts work out at 30 frames a second, so 0.1 s is 3 frames.
 */
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "board/SpecialElement.h"
#include "support/BoardFixture.h"

namespace {

using board_test::BoardScene;

constexpr int kEmpty = BoardController::emptyLine;
constexpr int kFull = BoardController::fullLine;

// If the score never changes, the text stays empty and flyingY stays at -1, below every row, so a
// height check on it fails.
struct RowCheckResult {
    int frames = 0;
    std::string flyingText;
    float flyingY = -1;
};

// Runs the row check to its end, noting the flying text in the frame the score changes.
RowCheckResult RunRowCheck(BoardScene& scene) {
    RowCheckResult result;
    const int before = scene.score->score;
    engine::Routine check = scene.board->CheckBoardRule();
    while (!check.done() && result.frames < 300) {
        scene.Step();
        ++result.frames;
        // Any change of the score triggers this, even the single point of a check that clears
        // nothing. The label keeps rising, so it is read only until a text has been caught.
        if (result.flyingText.empty() && scene.score->score != before) {
            engine::Node& label = scene.flyingScore->node();
            if (label.text) result.flyingText = label.text->text;
            result.flyingY = label.localPosition.y;
        }
    }
    return result;
}

std::array<int, 25> Words(const BoardController& board) {
    return board.boardElement;
}

TEST(BoardController, DisplayNodes) {
    BoardScene scene;
    engine::Node& node = scene.board->node();
    engine::Node* boardImage = node.Find("BoardImage");
    ASSERT_NE(boardImage, nullptr);
    EXPECT_EQ(boardImage->localPosition, engine::Vec3{});
    for (const char* name : {"ProjectedImage", "CurrentImage", "AddImage"}) {
        engine::Node* child = boardImage->Find(name);
        ASSERT_NE(child, nullptr) << name;
        EXPECT_EQ(child->localPosition, engine::Vec3{}) << name;
    }
    engine::Node* current = boardImage->Find("CurrentImage");
    ASSERT_EQ(current->childCount(), 25u);
    // Each row has one line node whose local y equals the row number. The row check keeps this
    // true when it lowers rows.
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(current->child(std::size_t(row))->name(), "Line");
        EXPECT_EQ(scene.board->lineNode(row)->localPosition.y, float(row));
        EXPECT_EQ(scene.board->GetBoardData(row), kEmpty);
    }
    EXPECT_EQ(scene.board->ProjectedObject(), boardImage->Find("ProjectedImage"));
}

// Rows 3 and 5 are full. Row 4 has one cleared row below it and drops to 3; rows 6 and 7 have two
// below them and drop to 4 and 5. Rows 0 to 2 stay put.
TEST(BoardController, DoubleClearScoresAndClosesBothGaps) {
    BoardScene scene;
    scene.Step();
    const int row4 = BoardScene::Row({1, 4, 9});
    const int row6 = BoardScene::Row({2, 3});
    const int row7 = BoardScene::Row({10});
    scene.SetRows({BoardScene::RowWithHoles({5}), BoardScene::RowWithHoles({6}),
                   BoardScene::RowWithHoles({7}), kFull, row4, kFull, row6, row7});
    // Taken before the check, because lineNode and element look things up by the current row
    // number, which changes when the rows close up.
    engine::Node* line4 = scene.board->lineNode(4);
    engine::Node* line6 = scene.board->lineNode(6);
    engine::Node* cell4 = scene.board->element(9, 4).image.get();
    engine::Node* line3 = scene.board->lineNode(3);
    engine::Node* line5 = scene.board->lineNode(5);
    scene.board->bonus = 2;

    // One row flash per cleared row, top row first, 0.1 s apart.
    std::vector<float> flashes;
    scene.board->lineDestroyEffect = [&](BoardController&, int, int row) {
        flashes.push_back(float(row));
    };
    const RowCheckResult result = RunRowCheck(scene);
    EXPECT_EQ(flashes, (std::vector<float>{5, 3}));

    EXPECT_EQ(scene.score->score, 25 * 2);
    EXPECT_EQ(result.flyingText, "25 x 2");
    EXPECT_GE(result.flyingY, 3.0f);  // shown at row 3, rising from there
    EXPECT_LT(result.flyingY, 4.0f);
    EXPECT_EQ(scene.score->lineNumber(), 2);
    EXPECT_EQ(scene.state->lineNumber, 0);  // speed-ups are off at GameSpeed 3
    EXPECT_EQ(scene.board->bonus, 3);
    const std::array<int, 25> expected{BoardScene::RowWithHoles({5}),
                                       BoardScene::RowWithHoles({6}),
                                       BoardScene::RowWithHoles({7}),
                                       row4,
                                       row6,
                                       row7,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty,
                                       kEmpty};
    EXPECT_EQ(Words(*scene.board), expected);
    // The rows moved with their line nodes and their cell images.
    EXPECT_EQ(scene.board->lineNode(3), line4);
    EXPECT_EQ(scene.board->lineNode(4), line6);
    EXPECT_EQ(line4->localPosition.y, 3.0f);
    EXPECT_EQ(line6->localPosition.y, 4.0f);
    EXPECT_EQ(scene.board->element(9, 3).image.get(), cell4);
    // Row 4 now holds the old row 6, with cells only in columns 2 and 3, so this entry must be
    // empty and not still name the cell that moved to row 3.
    EXPECT_EQ(scene.board->element(9, 4).image.get(), nullptr);
    for (int row = 0; row < 25; ++row) {
        EXPECT_EQ(scene.board->lineNode(row)->localPosition.y, float(row)) << row;
    }
    // Two removals 0.1 s apart, 0.15 s, then the longest slide (two rows) and 0.05 s.
    EXPECT_EQ(result.frames, 3 + 3 + 5 + 5);
    EXPECT_EQ(scene.SoundCount(2), 2);
    // The cleared rows' images are gone.
    EXPECT_EQ(line3->childCount(), 0u);
    EXPECT_EQ(line5->childCount(), 0u);
}

// The multiplier applies to the current clear and is raised afterwards, so four single rows in a
// streak earn 10, 20, 30 and 40. A check that clears nothing earns 1 point and sets the multiplier
// back to 1, so the next clear is worth 10 again. The cases share one scene because the streak
// carries over between them.
TEST(BoardController, ClearingStreakMultipliesAndANonClearingDockingResets) {
    BoardScene scene;
    scene.Step();
    struct Case {
        bool clears;
        int gained;
        const char* text;
    };
    const Case cases[] = {
        {true, 10, "10"},     {true, 20, "10 x 2"}, {true, 30, "10 x 3"},
        {true, 40, "10 x 4"}, {false, 1, ""},       {true, 10, "10"},
    };
    for (const Case& c : cases) {
        if (c.clears) scene.SetRows({kFull});
        const int before = scene.score->score;
        const RowCheckResult result = RunRowCheck(scene);
        EXPECT_EQ(scene.score->score - before, c.gained) << c.text;
        // Compared only after a clear: RunRowCheck reads whatever the label holds when the score
        // changes, which need not be a new text if nothing was cleared.
        if (c.clears) {
            EXPECT_EQ(result.flyingText, c.text);
        }
        EXPECT_EQ(scene.board->GetBoardData(0), kEmpty);
    }
    EXPECT_EQ(scene.score->lineNumber(), 5);
    EXPECT_EQ(scene.board->bonus, 2);
}

// One, two, three and four rows are worth 10, 25, 50 and 100, and five rows still 100, times the
// bonus. Three rows at bonus 2 give 50 * 2 = 100 with the text "50 x 2"; at bonus 1 the text
// leaves the factor out. The label starts at the lowest cleared row, here row 0.
TEST(BoardController, ScoreByRowsClearedAtOnce) {
    struct Case {
        int rows;
        int bonus;
        int score;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, 10, "10"},   {2, 1, 25, "25"},       {3, 2, 100, "50 x 2"},
        {4, 1, 100, "100"}, {4, 3, 300, "100 x 3"}, {5, 1, 100, "100"},
    };
    for (const Case& c : cases) {
        BoardScene scene;
        scene.Step();
        scene.SetRows(std::vector<int>(std::size_t(c.rows), kFull));
        scene.board->bonus = c.bonus;
        const RowCheckResult result = RunRowCheck(scene);
        EXPECT_EQ(scene.score->score, c.score) << c.text;
        EXPECT_EQ(result.flyingText, c.text);
        EXPECT_EQ(scene.score->lineNumber(), c.rows);
        EXPECT_EQ(scene.board->bonus, c.bonus + 1);
        EXPECT_GE(result.flyingY, 0.0f) << "shown at row 0";
        EXPECT_LT(result.flyingY, 1.0f) << "shown at row 0";
    }
}

// No callback is installed here, so the board makes its own flash nodes under the board image. The
// upper row flashes first and row 0 follows 3 frames later, so the child order gives heights 1,
// then 0.
TEST(BoardController, RowFlashesLiveOverTheBoardImage) {
    BoardScene scene;
    scene.Step();
    scene.SetRows({kFull, kFull});
    engine::Routine check = scene.board->CheckBoardRule();
    scene.Step(3);
    std::vector<float> heights;
    engine::Node* boardImage = scene.board->boardImage();
    for (std::size_t i = 0; i < boardImage->childCount(); ++i) {
        if (boardImage->child(i)->name() == "LineDestroyEffect") {
            heights.push_back(boardImage->child(i)->localPosition.y);
        }
    }
    EXPECT_EQ(heights, (std::vector<float>{1, 0}));
    while (!check.done())
        scene.Step();
}

// Rows 0 to 3 lack only column 10, which the upright block fills, so one docking clears four rows
// for 100 points. The single cell in row 4 falls by four to row 0.
TEST(BoardController, StandingLineOfFourClearsFourRows) {
    BoardScene scene;
    scene.Step();
    const int hole = BoardScene::RowWithHoles({10});
    scene.SetRows({hole, hole, hole, hole, BoardScene::Row({1})});
    // The arguments are type, rotation, x and y. In this rotation the cells lie one column right
    // of the block's x, so x 9 fills column 10.
    BlockType& block = scene.Spawn(4, 3, 9, 10);  // upright in column 10
    ASSERT_TRUE(scene.board->Docking());
    int frames = 0;
    while (scene.score->score == 0 && frames < 100) {
        scene.Step();
        ++frames;
    }
    (void)block;
    EXPECT_EQ(scene.score->score, 100);
    EXPECT_EQ(scene.score->lineNumber(), 4);
    scene.Step(20);
    EXPECT_EQ(scene.board->GetBoardData(0), BoardScene::Row({1}));
    EXPECT_EQ(scene.board->GetBoardData(1), kEmpty);
}

// A cell in row 20 or above ends the game when a check finds it; row 19 is the highest that may
// stay filled. Greying starts at row 0, so a cell there shows whether it ran.
TEST(BoardController, GameOverAtTheDeadLine) {
    struct Case {
        int row;
        bool over;
    };
    for (const Case c : {Case{19, false}, Case{20, true}, Case{24, true}}) {
        BoardScene scene;
        scene.Step();
        scene.board->AddElementToBoard(&scene.board->CreateElementImage(nullptr, 3), 5, c.row);
        scene.SetRows({BoardScene::Row({2, 3})});
        RunRowCheck(scene);
        EXPECT_EQ(scene.board->isGameOver, c.over) << c.row;
        EXPECT_EQ(scene.state->isGameover, c.over) << c.row;
        scene.Step(10);
        const std::string expected = c.over ? "block-dead" : "block-1";
        EXPECT_EQ(scene.board->element(2, 0).image->sprite->texture, expected) << c.row;
    }
}

// Greying goes upwards from row 0, with 0.1 s between rows that hold cells. The falling block
// comes last, one interval after the highest filled row.
TEST(BoardController, GameOverDisplayGreysRowByRow) {
    BoardScene scene;
    scene.Step();
    scene.SetRows({BoardScene::Row({1}), BoardScene::Row({2})});
    scene.board->AddElementToBoard(&scene.board->CreateElementImage(nullptr, 3), 5, 20);
    BlockType& falling = scene.Spawn(6, 0, 4, 15);
    ASSERT_TRUE(scene.board->CheckGameOver());
    EXPECT_TRUE(scene.board->isGameOver);
    // Row 0 at once; row 1 after 0.1 s; then the empty rows take no time until row 20.
    EXPECT_EQ(scene.board->element(1, 0).image->sprite->texture, "block-dead");
    EXPECT_EQ(scene.board->element(2, 1).image->sprite->texture, "block-1");
    // Three frames are one interval. Rows 2 to 19 are empty and skipped, so row 20 turns grey one
    // interval after row 1.
    scene.Step(3);
    EXPECT_EQ(scene.board->element(2, 1).image->sprite->texture, "block-dead");
    EXPECT_EQ(scene.board->element(5, 20).image->sprite->texture, "block-3");
    scene.Step(3);
    EXPECT_EQ(scene.board->element(5, 20).image->sprite->texture, "block-dead");
    EXPECT_NE(falling.current.elements[0].image->sprite->texture, "block-dead");
    scene.Step(3);
    EXPECT_EQ(falling.current.elements[0].image->sprite->texture, "block-dead");
    EXPECT_EQ(scene.board->ProjectedObject()->childCount(), 0u);
    // Control ends with the game.
    EXPECT_FALSE(scene.board->MoveLeft());
    EXPECT_FALSE(scene.board->Docking());
}

// A row emptied without being cleared leaves a gap, which a check closes only if it also clears a
// full row. The first check clears nothing, so the gap stays, one point is earned and the bonus
// falls from 3 to 1.
TEST(BoardController, RowEmptiedByItemsWaitsForAClearingCheck) {
    BoardScene scene;
    scene.Step();
    const int row0 = BoardScene::Row({1, 2});
    const int row2 = BoardScene::Row({3});
    scene.SetRows({row0, kEmpty, row2});
    scene.board->bonus = 3;
    RunRowCheck(scene);
    EXPECT_EQ(scene.board->GetBoardData(1), kEmpty);
    EXPECT_EQ(scene.board->GetBoardData(2), row2);
    EXPECT_EQ(scene.score->score, 1);
    EXPECT_EQ(scene.board->bonus, 1);

    // A 0 leaves a row as it stands, so row0, the gap and row2 remain under the full row 3.
    // Clearing row 3 removes the gap too, and row 4 drops by two to row 2. Only the full row
    // scores: 10 at bonus 1.
    scene.SetRows({0, 0, 0, kFull, BoardScene::Row({7})});
    RunRowCheck(scene);
    EXPECT_EQ(scene.board->GetBoardData(0), row0);
    EXPECT_EQ(scene.board->GetBoardData(1), row2);
    EXPECT_EQ(scene.board->GetBoardData(2), BoardScene::Row({7}));
    EXPECT_EQ(scene.board->GetBoardData(3), kEmpty);
    EXPECT_EQ(scene.board->GetBoardData(4), kEmpty);
    EXPECT_EQ(scene.score->score, 1 + 10);
}

// The board takes over an item mark from a cleared row as specialBlockIndex, while marks in other
// rows move with their cells. With mark 2 in column 2 and mark 5 in column 7, 5 is kept and 2 is
// lost.
TEST(BoardController, ClearedItemMarkBecomesThePendingItem) {
    BoardScene scene;
    scene.Step();
    scene.SetRows({kFull, BoardScene::Row({4})});
    engine::Node* label2 =
        &scene.board->CreateSpecialItemLabel(2, scene.board->element(2, 0).image.get());
    engine::Node* label5 =
        &scene.board->CreateSpecialItemLabel(5, scene.board->element(7, 0).image.get());
    // The arguments are column, row, item number and label. The label may be null, as for the mark
    // in row 1.
    scene.board->SetElementItem(2, 0, 2, label2);
    scene.board->SetElementItem(7, 0, 5, label5);
    scene.board->SetElementItem(4, 1, 1, nullptr);  // not cleared: stays
    EXPECT_EQ(label5->name(), "Item-5");
    RunRowCheck(scene);
    EXPECT_EQ(scene.board->specialBlockIndex, 5);         // the rightmost mark of the row wins
    EXPECT_EQ(scene.board->element(4, 0).itemNumber, 1);  // moved down with its row
    // An attack item goes to the speed state and a normal block follows (none here).
    scene.board->CreateBlock();
    EXPECT_EQ(scene.board->specialBlockIndex, -1);
}

// CreateBlock hands a pending item number to specialBlockTemplate, makes the returned block the
// active one and sets the index back to -1, which means nothing is pending. An attack number such
// as 4 is used up in the same way but never reaches the template.
TEST(BoardController, PendingItemBlockReplacesTheNextBlock) {
    BoardScene scene;
    std::vector<int> made;
    scene.board->specialBlockTemplate = [&](BoardController& board, int number) {
        made.push_back(number);
        BlockType& stand = BlockType::Create(board.engine(), &board.node());
        stand.CreateBlock(0, 0);
        return static_cast<BlockBaseClass*>(&stand);
    };
    scene.board->specialBlockIndex = 2;
    scene.board->CreateBlock();
    EXPECT_EQ(made, (std::vector<int>{2}));
    EXPECT_EQ(scene.board->specialBlockIndex, -1);
    ASSERT_NE(scene.board->activeBlock(), nullptr);
    EXPECT_EQ(scene.board->activeBlock()->currentY(), 21);  // at its start position
    // Attack numbers make no item block.
    scene.board->specialBlockIndex = 4;
    scene.board->CreateBlock();
    EXPECT_EQ(made, (std::vector<int>{2}));
    EXPECT_EQ(scene.board->specialBlockIndex, -1);
}

// Removing marks strips the item number and the label but keeps the cell. Item number 0 is a real
// item, so an unmarked cell has to hold -1. Sound 4 plays only if there was a mark to remove.
TEST(BoardController, AttackOnItemMarks) {
    BoardScene scene;
    scene.Step();
    scene.SetRows({BoardScene::Row({1, 2, 3})});
    std::vector<std::pair<int, int>> effects;
    scene.board->removeSpecialEffect = [&](BoardController&, int x, int y) {
        effects.push_back({x, y});
    };
    scene.board->DestroyBoardSpecialElementLabel();
    EXPECT_EQ(scene.SoundCount(4), 0);
    engine::Node* cell = scene.board->element(3, 0).image.get();
    engine::Node& label = scene.board->CreateSpecialItemLabel(0, cell);
    // The mark is held in two places, attached to the cell's node and in the board's own element
    // entry. Both are set here, and the removal has to clear both.
    SpecialElement::Attach(*cell, 0, &label);
    scene.board->SetElementItem(3, 0, 0, &label);
    scene.board->DestroyBoardSpecialElementLabel();
    EXPECT_EQ(effects, (std::vector<std::pair<int, int>>{{3, 0}}));
    EXPECT_EQ(scene.board->element(3, 0).itemNumber, -1);
    EXPECT_NE(scene.board->element(3, 0).image.get(), nullptr);  // the cell stays
    EXPECT_EQ(scene.SoundCount(4), 1);
    // The attachment is gone at once, but the label node is only sure to be gone after the next
    // frame, hence the step before counting children.
    EXPECT_EQ(SpecialElement::Of(cell), nullptr);
    scene.Step();
    EXPECT_EQ(scene.board->element(3, 0).image->childCount(), 0u);
}

// Columns 0 and 11 and rows -1 and 25 are the first places outside the board. Calls there must
// leave all row words alone. The words are compared once after the whole list, so a failure does
// not tell which call caused it.
TEST(BoardController, OperationsOutsideTheBoardDoNothing) {
    BoardScene scene;
    scene.Step();
    scene.SetRows({BoardScene::Row({1, 10}), BoardScene::Row({5})});
    const auto before = Words(*scene.board);
    const std::function<void(BoardController&)> operations[] = {
        [](BoardController& b) { b.AddElementData(0, 0, 0); },
        [](BoardController& b) { b.AddElementData(0, 11, 0); },
        [](BoardController& b) { b.AddElementData(1, 5, -1); },
        [](BoardController& b) { b.AddElementData(1, 5, 25); },
        [](BoardController& b) { b.DestoryElement(0, 0); },
        [](BoardController& b) { b.DestoryElement(11, 0); },
        [](BoardController& b) { b.DestoryElement(5, -1); },
        [](BoardController& b) { b.DestoryElement(5, 25); },
        [](BoardController& b) { b.DestoryElement(2, 0); },  // in the board, but no cell there
        [](BoardController& b) { b.CreateElement(0, 3); },
        [](BoardController& b) { b.CreateElement(11, 3); },
        [](BoardController& b) { b.CreateElement(3, 25); },
        [](BoardController& b) { b.AddElementImage(nullptr, 0, 0); },
        [](BoardController& b) { b.SetElementItem(11, 0, 3, nullptr); },
    };
    for (const auto& operation : operations)
        operation(*scene.board);
    EXPECT_EQ(Words(*scene.board), before);
    // Reading outside is defined too: below the floor a row reads as full, like solid ground, and
    // above the top as empty, so a block can reach over the edge.
    EXPECT_EQ(scene.board->GetBoardData(-1), kFull);
    EXPECT_EQ(scene.board->GetBoardData(25), kEmpty);
    EXPECT_EQ(scene.board->element(0, 0).image.get(), nullptr);
    EXPECT_EQ(scene.board->element(11, 0).image.get(), nullptr);
    // Inside, the same calls act.
    scene.board->DestoryElement(10, 0);
    EXPECT_EQ(scene.board->GetBoardData(0), BoardScene::Row({1}));
    scene.board->CreateElement(3, 24);
    EXPECT_EQ(scene.board->GetBoardData(24), BoardScene::Row({3}));
    EXPECT_EQ(scene.board->element(3, 24).image->sprite->texture, "block-dead");
}

// The upright block covers rows 23 to 26, but the board ends at row 24. Rows 23 and 24 get their
// cell in column 3, and the two cells above are dropped.
TEST(BoardController, CellsAboveTheTopAreDropped) {
    BoardScene scene;
    BlockType& block = scene.Spawn(4, 1, 2, 23);  // column 3, rows 23 to 26
    scene.board->AddBlockToBoard(block.current, block.elementCount());
    EXPECT_EQ(scene.board->GetBoardData(23), BoardScene::Row({3}));
    EXPECT_EQ(scene.board->GetBoardData(24), BoardScene::Row({3}));
    EXPECT_NE(scene.board->element(3, 24).image.get(), nullptr);
}

// Each reason to stop control is paired with each of the six operations in a scene of its own, 18
// in all. A refused operation returns false and leaves position, rotation and docking state alone.
// It must not set isManualDown either, since that flag cancels a gravity step.
TEST(BoardController, ControlStopsWhenTheBoardTakesNoControl) {
    const std::function<bool(BoardController&)> operations[] = {
        [](BoardController& b) { return b.RotateLeft(); },
        [](BoardController& b) { return b.RotateRight(); },
        [](BoardController& b) { return b.MoveLeft(); },
        [](BoardController& b) { return b.MoveRight(); },
        [](BoardController& b) { return b.MoveDown(); },
        [](BoardController& b) { return b.Docking(); },
    };
    enum class Stop { Pause, Over, NoBlock };
    for (Stop stop : {Stop::Pause, Stop::Over, Stop::NoBlock}) {
        for (const auto& operation : operations) {
            BoardScene scene;
            BlockType& block = scene.Spawn(2, 0, 4, 10);
            if (stop == Stop::Pause) scene.board->isPause = true;
            if (stop == Stop::Over) scene.board->isGameOver = true;
            // Only the board's handle is cleared. The block still exists, so its state can be read
            // below.
            if (stop == Stop::NoBlock) scene.board->currentBlock.reset();
            EXPECT_TRUE(scene.board->isStopControl());
            EXPECT_FALSE(operation(*scene.board));
            EXPECT_EQ(block.current.locationX, 4);
            EXPECT_EQ(block.current.locationY, 10);
            EXPECT_EQ(block.current.rotation(), 0);
            EXPECT_FALSE(block.isDocking());
            EXPECT_FALSE(scene.board->isManualDown);
        }
    }
}

// Swap makes the given block active, moves it under the board's node to the start row 21 and marks
// the change as a manual step. Given null it would take the next block from the side area; this
// scene has none, so no block is active afterwards and no sound plays.
TEST(BoardController, SwapTakesTheHeldBlockOrTheNextOne) {
    BoardScene scene;
    BlockType& first = scene.Spawn(2, 0, 4, 10);
    EXPECT_EQ(scene.SoundCount(5), 1);
    BlockType& held = BlockType::Create(scene.engine());
    held.SetBoard(scene.board);
    held.CreateBlock(7, 0);
    first.Swap({0, 0, 0});
    scene.board->Swap(&held);
    EXPECT_EQ(scene.board->activeBlock(), &held);
    EXPECT_TRUE(scene.board->isManualDown);
    EXPECT_EQ(scene.SoundCount(5), 2);
    EXPECT_EQ(held.node().parent(), &scene.board->node());
    EXPECT_EQ(held.current.locationY, 21);
    scene.Step();  // the first block's projected cells go at the end of the frame
    EXPECT_EQ(scene.board->ProjectedObject()->childCount(), 4u);
    // Without a next area there is nothing to take.
    scene.board->Swap(nullptr);
    EXPECT_EQ(scene.board->activeBlock(), nullptr);
    EXPECT_EQ(scene.SoundCount(5), 2);
}

TEST(BoardController, LostConnectionMessage) {
    BoardScene scene;
    scene.board->ShowLossConnectionMessage();  // no label: nothing
    engine::Node& label = scene.engine().CreateNode("Loss");
    label.SetActive(false);
    scene.board->lossMessage = label;
    scene.board->ShowLossConnectionMessage();
    EXPECT_TRUE(label.activeSelf());
    ASSERT_TRUE(label.text.has_value());
    EXPECT_EQ(label.text->text, scene.engine().localization().Get("k_connectionLost"));
}

// CheckBoardRuleProcess holds back while boardIsMoving is set. In the first frame after the flag
// drops the row's word is emptied, but the routine still has to run on to its end before the score
// is compared.
TEST(BoardController, RowCheckWaitsWhileTheRowsRise) {
    BoardScene scene;
    scene.Step();
    scene.SetRows({kFull});
    scene.board->boardIsMoving = true;
    engine::Routine process = scene.board->CheckBoardRuleProcess();
    scene.Step(20);
    EXPECT_EQ(scene.board->GetBoardData(0), kFull);
    scene.board->boardIsMoving = false;
    scene.Step();
    EXPECT_EQ(scene.board->GetBoardData(0), kEmpty);
    while (!process.done())
        scene.Step();
    EXPECT_EQ(scene.score->score, 10);
    EXPECT_EQ(scene.board->activeBlock(), nullptr);  // an item's check makes no block
}

// Calls that arrive from the network act on the block like local input. Lying flat, type 4 covers
// four columns from its x, so at x 5 it docks in columns 5 to 8.
TEST(BoardController, RemoteOperationsActLikeTheLocalOnes) {
    BoardScene scene;
    scene.Step();
    BlockType& block = scene.Spawn(4, 0, 4, 1);
    scene.board->RemoteMoveLeft();
    EXPECT_EQ(block.current.locationX, 3);
    scene.board->RemoteMoveRight();
    scene.board->RemoteMoveRight();
    EXPECT_EQ(block.current.locationX, 5);
    scene.board->RemoteRotateRight();
    EXPECT_EQ(block.current.rotation(), 1);
    scene.board->RemoteRotateLeft();
    EXPECT_EQ(block.current.rotation(), 0);
    EXPECT_EQ(scene.SoundCount(0), 2);
    scene.board->RemoteAutoMoveDown();
    EXPECT_EQ(block.current.locationY, 0);
    EXPECT_FALSE(scene.board->isManualDown);  // a gravity step is no manual step
    scene.board->RemoteAutoMoveDown();        // resting: docks
    EXPECT_EQ(scene.board->activeBlock(), nullptr);
    scene.Step(2);
    EXPECT_EQ(scene.board->GetBoardData(0), BoardScene::Row({5, 6, 7, 8}));
    scene.board->RemoteDocking();  // no block: nothing
    scene.board->RemoteMoveDown();
    EXPECT_FALSE(scene.board->isManualDown);
}

// AddLine only adds up the rows owed: 2 + 3 + 0 = 5. No frame is stepped, so the sum stays in
// remainLine.
TEST(BoardController, GarbageRowsAreCounted) {
    BoardScene scene;
    scene.board->AddLine(2);
    scene.board->AddLine(3);
    scene.board->AddLine(0);
    EXPECT_EQ(scene.board->remainLine, 5);
}

}  // namespace
