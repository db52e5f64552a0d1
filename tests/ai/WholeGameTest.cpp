#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "ai/ComputerControl.h"
#include "board/support/BoardFixture.h"
#include "engine/Routine.h"
#include "items/SpecialBlockFactory.h"
#include "settings/GameDetailConfig.h"

namespace {

using board_test::BoardScene;
using board_test::BoardSceneOptions;
using Action = ComputerControl::AI_Action_Type;

struct GameReport {
    int blocks = 0;           // falling blocks seen, items included
    int droppedByAi = 0;      // normal blocks that left the board while they could still fall
    int landedByGravity = 0;  // normal blocks that docked resting on the stack
    int items = 0;
    int stuckFrames = 0;  // frames in which a live board's block was overdue for an action
    int lines = 0;
    bool gameOver = false;
    std::int64_t frames = 0;
};

// The computer plays one board alone, from the block sequence and with item marks, on a board
// that falls by itself.
// `dropTime` other than 0 replaces the fall interval of the speed setting.
GameReport PlayAlone(int level, int frameLimit, int gameSpeed, int dropTime = 0) {
    BoardSceneOptions options;
    options.withSide = true;
    options.withItems = true;
    options.gameSpeed = gameSpeed;
    BoardScene scene(options);
    GameDetailConfig::share(scene.engine()).SetAILevel(level);
    scene.board->specialBlockTemplate = SpecialBlockFactory{};
    std::ostringstream log;
    ComputerControl& ai = scene.engine().CreateNode("Computer").AddComponent<ComputerControl>();
    ai.board = scene.board;
    ai.diagnostics = &log;

    const int tickFrames = engine::FramesFor(ComputerControl::SpeedOfLevel(level));
    // A decision, three turns, five steps and the drop, with room for hold swaps.
    const int overdue = 12 * tickFrames + 10;

    GameReport report;
    if (dropTime > 0) {
        scene.Step();
        scene.state->SetGameDropTime(dropTime);
    }
    BlockBaseClass* previous = nullptr;
    bool previousCanFall = false;
    bool previousSpecial = false;
    int previousX = 0;
    int previousR = 0;
    bool touched = false;
    int age = 0;
    for (int frame = 0; frame < frameLimit; ++frame) {
        scene.Step();
        ++report.frames;
        if (scene.board->isGameOver) {
            report.gameOver = true;
            break;
        }
        BlockBaseClass* block = scene.board->activeBlock();
        if (block != previous) {
            if (previous && !previousSpecial) {
                if (!block && previousCanFall) {
                    ++report.droppedByAi;
                } else if (!block) {
                    ++report.landedByGravity;
                }
            }
            if (block) {
                ++report.blocks;
                if (block->isSpecial()) ++report.items;
            }
            touched = false;
            age = 0;
        } else if (block) {
            if (block->currentX() != previousX || block->currentR() != previousR) touched = true;
            ++age;
            // Leaving a block alone is right only when no placement avoids the dead line.
            const bool leftAlone = ai.AI_Action == Action::None && !ai.needFindSolution;
            if (!block->isSpecial() && !touched && age > overdue && !leftAlone)
                ++report.stuckFrames;
        }
        previous = block;
        if (block) {
            previousCanFall = block->CanMoveDown();
            previousSpecial = block->isSpecial();
            previousX = block->currentX();
            previousR = block->currentR();
        }
    }
    report.lines = scene.score->lineNumber();

    // After the end the computer idles with the board.
    scene.Step(60);
    return report;
}

TEST(ComputerControlGame, PlaysAloneAtEveryLevelWithoutGettingStuck) {
    int items = 0;
    for (int level = 0; level <= 7; ++level) {
        // The fastest speed setting: one row every 21 frames.
        const GameReport r = PlayAlone(level, 6000, 2);
        SCOPED_TRACE(::testing::Message()
                     << "level " << level << ": " << r.blocks << " blocks, " << r.droppedByAi
                     << " dropped, " << r.landedByGravity << " by gravity, " << r.items
                     << " items, " << r.lines << " lines, " << r.frames << " frames"
                     << (r.gameOver ? ", topped out" : ""));
        EXPECT_EQ(r.stuckFrames, 0);
        EXPECT_GE(r.blocks, 8);
        // The computer places the blocks itself; gravity wins only now and then.
        EXPECT_GT(r.droppedByAi, 4 * r.landedByGravity);
        EXPECT_GT(r.lines, 0);
        EXPECT_FALSE(r.gameOver) << "at this fall speed every level keeps up";
        items += r.items;
    }
    EXPECT_GT(items, 0) << "item blocks came up and were played";
}

// A board that falls one row every 3 frames: the slow levels cannot steer in time, blocks land
// by gravity, the computer decides afresh on each new one, and the stack tops out; the fastest
// level still keeps up.
TEST(ComputerControlGame, FastFallAgainstEveryLevel) {
    for (int level = 0; level <= 7; ++level) {
        const GameReport r = PlayAlone(level, 6000, 2, 3);
        SCOPED_TRACE(::testing::Message()
                     << "level " << level << ": " << r.blocks << " blocks, " << r.droppedByAi
                     << " dropped, " << r.landedByGravity << " by gravity, " << r.lines
                     << " lines, " << r.frames << " frames" << (r.gameOver ? ", topped out" : ""));
        EXPECT_EQ(r.stuckFrames, 0);
        EXPECT_GE(r.blocks, 8);
        if (level == 5) {
            EXPECT_FALSE(r.gameOver);
            EXPECT_GT(r.lines, 50);
        } else {
            EXPECT_GT(r.landedByGravity, 0);
        }
        if (level == 0 || level >= 6) {
            EXPECT_TRUE(r.gameOver);
        }
    }
}

}  // namespace
