/*
 * Keeps the speed, attack and end state that the boards of one match share. Start loads a speed
 * row through ConfigState; from then on updateLineNumber raises the level and shortens the drop
 * time one step at a time as the row count grows. SendAttack and AddLine first report an attack to
 * the listener, then hand it to the sending board's match or straight to the opposite board.
 * Gameover acts on its first call alone.
 */
#include "board/GameStateManager.h"

#include <algorithm>

#include "board/BoardController.h"
#include "board/BoardSideScore.h"
#include "board/GameMessages.h"
#include "engine/Engine.h"
#include "rules/ItemNumbers.h"
#include "settings/GameDetailConfig.h"

namespace {

struct SpeedRow {
    int level;
    int gameDropTime;
};

// Level plus interval is 61 on every row that falls by itself, so each speed-up moves both.
constexpr SpeedRow SpeedFor(int gameSpeed) {
    // Setting 3 starts at level 0, which keeps updateLineNumber from ever speeding it up; an
    // unknown setting gets level 20 with interval 41.
    switch (gameSpeed) {
        case 1:
            return {30, 31};
        case 2:
            return {40, 21};
        case 3:
            return {0, 1000};
        case 4:
            return {1, 60};
        default:
            return {20, 41};
    }
}

}  // namespace

GameStateManager* GameStateManager::Of(engine::Engine& engine) {
    return engine.GetShared<GameStateManager>();
}

void GameStateManager::Awake() {
    engine().SetShared<GameStateManager>(this);
}

void GameStateManager::OnDestroy() {
    // Another manager may have registered since, so the entry is cleared just when it is still
    // this one.
    if (engine().GetShared<GameStateManager>() == this) {
        engine().SetShared<GameStateManager>(nullptr);
    }
}

void GameStateManager::Start() {
    // A network match is configured by its host instead.
    if (!readsSettings) return;
    GameDetailConfig& config = GameDetailConfig::share();
    ConfigState(config.GameSpeed(), config.isAttackOn());
}

void GameStateManager::ConfigState(int gameSpeed, bool attack) {
    const SpeedRow row = SpeedFor(gameSpeed);
    orginalLevel = row.level;
    SetGameDropTime(row.gameDropTime);
    SetLevel(row.level);
    // board2 has to be set before this runs, or the attack option is not taken over.
    if (board2) isAttackOn = attack;
}

void GameStateManager::SetLevel(int level) {
    if (level <= 0) {
        level_ = 0;
    } else {
        if (level <= level_ || level_ >= maxLevel) return;
        level_ = std::min(level, maxLevel);
    }
    if (messageLabel) messageLabel->UpdateLevelLabel(level_);
}

void GameStateManager::SetGameDropTime(int gameDropTime) {
    gameDropTime_ = std::max(gameDropTime, 1);
}

void GameStateManager::updateLineNumber(int number) {
    // Counts that do not grow are ignored, so reporting the same total twice cannot speed the game
    // up twice.
    if (orginalLevel == 0 || gameDropTime_ == 1 || number <= lineNumber) return;
    lineNumber = number;
    // From level 20, 20 rows give 20 < 20 + 1, so the level becomes 21 and the interval 40; 39
    // rows change nothing more. A jump from 19 to 40 rows still raises one level, and the next
    // higher count raises the other.
    if (level_ < orginalLevel + number / step) {
        SetLevel(level_ + 1);
        SetGameDropTime(gameDropTime_ - 1);
        if (messageLabel) messageLabel->PopMessage("k_speedup");
    }
}

BoardController* GameStateManager::OtherBoard(BoardController* board) const {
    // In a single game board1 gets null back, and the callers then drop the attack.
    return board == board2 ? board1 : board2;
}

void GameStateManager::SendAttack(int type, BoardController* board) {
    if (!isAttackOn) return;
    if (onItemAttackSent) onItemAttackSent(board, type);
    // In a network match the attack travels as a command of the master board's player.
    if (board && board->match->sendsAttacks()) {
        board->match->SendItemAttack(type);
        return;
    }
    BoardController* other = OtherBoard(board);
    if (!other) return;
    if (type == item_numbers::holdAttack) {
        other->DestroyHoldItem();
    } else if (type == item_numbers::marksAttack) {
        other->DestroyBoardSpecialElementLabel();
    }
}

void GameStateManager::AddLine(int numberOfLine, BoardController* board) {
    if (numberOfLine < 2 || !isAttackOn) return;
    if (onGarbageSent) onGarbageSent(board, numberOfLine);
    if (board && board->match->sendsAttacks()) {
        board->match->SendGarbage(numberOfLine);
        return;
    }
    if (BoardController* other = OtherBoard(board)) other->AddLine(numberOfLine);
}

void GameStateManager::Gameover(BoardController* board) {
    if (isGameover) return;
    isGameover = true;
    if (isDemo) return;
    // The board passed in is the one that ended, so anything but board1 means that the player won.
    if (networkGameoverMenu) {
        networkGameoverMenu->Show(board != board1);
        return;
    }
    if (!gameoverMenu) return;
    if (!board2) {
        gameoverMenu->SingleGameover();
        gameoverMenu->CreateKey();
    } else {
        gameoverMenu->CreateKey();
        gameoverMenu->UpdatedBattleState(board != board1);
    }
    gameoverMenu->AddPlayedTime();
    const BoardSideScore* counters = board1 ? board1->sideScore : nullptr;
    gameoverMenu->UpdateRecord(counters ? counters->score : 0,
                               counters ? counters->lineNumber() : 0);
    gameoverMenu->Show();
}
