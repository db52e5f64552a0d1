// Whole battles on the virtual clock: every computer level against the same automatic player.

#include <gtest/gtest.h>

#include <string>

#include "ai/ComputerControl.h"
#include "ai/ComputerLevel.h"
#include "board/BlockBaseClass.h"
#include "board/BoardSideArea.h"
#include "board/GameStateManager.h"
#include "scenes/support/GameSceneFixture.h"
#include "ui/GameoverMenu.h"

namespace {

using scenes_test::GameScene;
using scenes_test::GameSceneOptions;

// The player's board is played by a computer of this level throughout: the same opponent for
// every level under test.
constexpr int kPlayerLevel = 4;

// Watches one board frame by frame: a board that is live (not over, not stopped) must not keep
// the same falling block longer than its computer can take to turn, slide and drop it; an item
// block, which may fire shot after shot, must not go that long without a step or a shot. Waits
// while the board is stopped (pause, an item firing, between blocks) do not count, and neither
// does a block the computer has decided to leave alone (no placement left).
class Watchdog {
public:
    Watchdog(const BoardController& board, const ComputerControl& computer)
        : board_(board), computer_(computer) {}

    // False, with `why` set, once the board is stuck.
    bool Check(std::string& why) {
        const BlockBaseClass* block = board_.activeBlock();
        if (board_.isGameOver || !block || board_.isStopControl()) return true;
        const bool leftAlone = !computer_.needFindSolution &&
                               computer_.AI_Action == ComputerControl::AI_Action_Type::None;
        // What an item block changes when it acts: its column, or the rows it shoots.
        unsigned itemState = 0;
        if (block->isSpecial()) {
            itemState = unsigned(block->currentX());
            for (int row = 0; row < BoardController::boardSizeY; ++row)
                itemState = itemState * 31u + unsigned(board_.GetBoardData(row));
        }
        if (block != block_ || block->indexID() != indexID_ || itemState != itemState_ ||
            leftAlone) {
            block_ = block;
            indexID_ = block->indexID();
            itemState_ = itemState;
            frames_ = 0;
            return true;
        }
        // A decision, then a turn and a step per tick (at most 3 turns, 6 steps), a hold swap and
        // its new decision, the drop: well under 14 ticks; and a second for the frame waits.
        const int limit = engine::FramesFor(14 * double(computer_.AI_Speed) + 1.0);
        if (++frames_ <= limit) return true;
        why = board_.node().path() + " kept block " + std::to_string(indexID_) + " for " +
              std::to_string(frames_) + " frames while live (special " +
              std::to_string(block->isSpecial()) + ", x " + std::to_string(block->currentX()) +
              ", y " + std::to_string(block->currentY()) + ", r " +
              std::to_string(block->currentR()) + "; target x " +
              std::to_string(computer_.bestSolution.locationX) + ", r " +
              std::to_string(computer_.bestSolution.rotation) + ", for " +
              std::to_string(computer_.bestSolution.indexID) + ", decide " +
              std::to_string(computer_.needFindSolution) + ")";
        return false;
    }

private:
    const BoardController& board_;
    const ComputerControl& computer_;
    const BlockBaseClass* block_ = nullptr;
    int indexID_ = -1;
    unsigned itemState_ = 0;
    int frames_ = 0;
};

int Pieces(const BoardController& board) {
    return board.side->currentBlockIndexID - int(board.side->nextBlockInfo.size());
}

struct Battle {
    std::unique_ptr<GameScene> scene;
    ComputerControl* computer = nullptr;
    ComputerControl* player = nullptr;
};

Battle StartBattle(int level, int gameSpeed) {
    GameSceneOptions options;
    options.aiLevel = level;
    options.gameSpeed = gameSpeed;
    options.itemRate = 0;  // items on both boards, attacks on
    options.seed = 1000 + std::uint64_t(level);
    Battle battle;
    battle.scene = std::make_unique<GameScene>(options);
    battle.computer = battle.scene->Get<ComputerControl>(GameScene::otherBoard);
    battle.player = &ComputerLevel::Attach(battle.scene->player(), kPlayerLevel);
    return battle;
}

// Without gravity only the computers move blocks down: a computer that stops acting would hold
// its block forever.
TEST(WholeBattle, NoComputerStopsActingWhileItsBoardIsLive) {
    constexpr double seconds = 240;
    for (int level = 0; level <= 7; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        Battle battle = StartBattle(level, 3);
        GameScene& scene = *battle.scene;
        Watchdog otherWatch(scene.other(), *battle.computer);
        Watchdog playerWatch(scene.player(), *battle.player);
        auto* state = scene.Get<GameStateManager>("/GameState");
        std::string why;
        for (int frame = 0; frame < engine::FramesFor(seconds) && !state->isGameover; ++frame) {
            scene.Step();
            ASSERT_TRUE(otherWatch.Check(why)) << why << " (frame " << frame << ")";
            ASSERT_TRUE(playerWatch.Check(why)) << why << " (frame " << frame << ")";
        }
        // Even the slowest computer places a block every few seconds.
        const double played = scene.engine().time();
        EXPECT_GT(Pieces(scene.other()), int(played / (14 * battle.computer->AI_Speed + 1)));
        EXPECT_GT(Pieces(scene.player()), int(played / (14 * battle.player->AI_Speed + 1)));
    }
}

TEST(WholeBattle, EveryLevelPlaysUntilOneBoardTopsOut) {
    constexpr double cap = 3000;  // seconds of game time; the speed-ups end a battle long before
    for (int level = 0; level <= 7; ++level) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        Battle battle = StartBattle(level, 0);
        GameScene& scene = *battle.scene;
        Watchdog otherWatch(scene.other(), *battle.computer);
        Watchdog playerWatch(scene.player(), *battle.player);
        auto* state = scene.Get<GameStateManager>("/GameState");
        std::string why;
        int frame = 0;
        for (; frame < engine::FramesFor(cap) && !state->isGameover; ++frame) {
            scene.Step();
            ASSERT_TRUE(otherWatch.Check(why)) << why << " (frame " << frame << ")";
            ASSERT_TRUE(playerWatch.Check(why)) << why << " (frame " << frame << ")";
        }
        ASSERT_TRUE(state->isGameover) << "no board topped out in " << cap << " s";
        // Exactly one board is out, and the panel and the records say which.
        BoardController& player = scene.player();
        BoardController& other = scene.other();
        ASSERT_NE(player.isGameOver, other.isGameOver);
        EXPECT_GT(Pieces(other), 20);
        EXPECT_GT(Pieces(player), 20);
        scene.StepSeconds(4);
        auto* gameover = scene.Get<GameoverMenu>("UI Root/GameoverMenu");
        ASSERT_TRUE(gameover->node().activeSelf());
        const std::string key = "AI-L" + std::to_string(level) + "-AttOn-UseDiff-UseComplex-S0I0";
        EXPECT_EQ(gameover->key, key);
        EXPECT_EQ(gameover->title->text->text, player.isGameOver ? "You Lose" : "You Win");
        EXPECT_EQ(scene.engine().store().GetInt(key + "-Win"), player.isGameOver ? 0 : 1);
        EXPECT_EQ(scene.engine().store().GetInt(key + "-Lose"), player.isGameOver ? 1 : 0);
    }
}

}  // namespace
