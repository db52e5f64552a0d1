#pragma once

#include <string>

#include "board/GameStateManager.h"
#include "engine/Component.h"
#include "engine/Routine.h"
#include "rules/GameRecords.h"

class InGameGUIControl;

namespace engine {
class Node;
}

// The end of a single game or a battle against the computer: shows the results step by step
// and keeps the records, one set per combination of the options that shape a game.
class GameoverMenu final : public engine::Component, public GameStateManager::GameoverMenu {
public:
    static constexpr float backgroundDelay = 1.0f;
    static constexpr float stepDelay = 0.4f;

    // Set with the scene.
    InGameGUIControl* menu = nullptr;
    engine::Node* title = nullptr;
    engine::Node* bestScore = nullptr;
    engine::Node* currentScore = nullptr;
    engine::Node* bestLine = nullptr;
    engine::Node* currentLine = nullptr;
    engine::Node* winState = nullptr;
    engine::Node* loseState = nullptr;
    engine::Node* playedTimesLabel = nullptr;
    engine::Node* background = nullptr;
    engine::Node* playedState = nullptr;
    engine::Node* battleState = nullptr;
    engine::Node* oldState = nullptr;
    engine::Node* currentState = nullptr;
    engine::Node* button = nullptr;

    bool isSingleMode = false;
    std::string key;

    // The record key of the current settings, for a single game or a battle.
    static std::string RecordKey(bool isSingleMode, int aiLevel, bool isAttackOn,
                                 bool useDifferentBlockSequence, bool useComplexBlockType,
                                 int gameSpeed, int specialItemRate) {
        return GameRecords::RecordKey(isSingleMode, aiLevel, isAttackOn, useDifferentBlockSequence,
                                      useComplexBlockType, gameSpeed, specialItemRate);
    }
    // A number as a record label shows it: "----" stands for nothing yet.
    static std::string RecordText(int value);

    void SingleGameover() override;
    void CreateKey() override;
    void UpdatedBattleState(bool isWin) override;
    void AddPlayedTime() override;
    void UpdateRecord(int score, int line) override;
    void Show() override;

    // A record: negative stored values count as 0.
    int LoadRecord(const std::string& recordKey);
    // Writes a record and flushes the store at once.
    void SaveRecord(const std::string& recordKey, int data);

private:
    // The records in the engine's store.
    GameRecords records();
    engine::Routine Reveal();
    static void SetLabel(engine::Node* label, const std::string& text);
    static void SetShown(engine::Node* node, bool shown);

    bool hasAppeared_ = false;
};
