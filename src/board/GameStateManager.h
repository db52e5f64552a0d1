#pragma once

#include <functional>

#include "engine/Component.h"

class BoardController;
class GameMessages;
class NetPlayerManager;

// The match-wide state: the speed level and fall interval, the speed-up as rows are cleared,
// whether the boards attack each other, the routing of attacks, and the one report of the end.
class GameStateManager final : public engine::Component {
public:
    // The game-over panel of a single game or a battle against the computer.
    class GameoverMenu {
    public:
        virtual ~GameoverMenu() = default;
        virtual void SingleGameover() = 0;
        virtual void CreateKey() = 0;
        virtual void UpdatedBattleState(bool won) = 0;
        virtual void AddPlayedTime() = 0;
        virtual void UpdateRecord(int score, int lineNumber) = 0;
        virtual void Show() = 0;
    };
    // The result screen of a network match.
    class NetworkGameoverMenu {
    public:
        virtual ~NetworkGameoverMenu() = default;
        virtual void Show(bool won) = 0;
    };

    static constexpr int step = 20;  // rows per speed-up
    static constexpr int maxLevel = 60;

    // Applies the speed table for a `GameSpeed` setting; attacks only count with two boards.
    void ConfigState(int gameSpeed, bool attack);

    int level() const { return level_; }
    // Zero or below stops the fall; otherwise only a faster level (at most 60) is taken.
    void SetLevel(int level);
    int gameDropTime() const { return gameDropTime_; }
    void SetGameDropTime(int gameDropTime);

    void updateLineNumber(int number);
    void SendAttack(int type, BoardController* board);
    void AddLine(int numberOfLine, BoardController* board);
    void Gameover(BoardController* board);

    // The match state of the engine's running scene, if it has one: its boards are found here by
    // their roles (`board1` the player's), not by node path.
    static GameStateManager* Of(engine::Engine& engine);

    int orginalLevel = 0;
    int lineNumber = 0;
    bool isAttackOn = false;
    bool isDemo = false;
    bool isGameover = false;

    // --- set with the scene ---
    BoardController* board1 = nullptr;
    BoardController* board2 = nullptr;
    GameMessages* messageLabel = nullptr;
    GameoverMenu* gameoverMenu = nullptr;
    NetworkGameoverMenu* networkGameoverMenu = nullptr;
    // The network match object, set in a network match (whether attacks go out is each board's
    // `match` to say).
    NetPlayerManager* netManager = nullptr;
    // The match takes its speed and attacks from this device's settings when it starts; the
    // network battle scene clears it, as the host's options come with the match.
    bool readsSettings = true;
    // Told of every attack that goes out, with the board that sent it: the garbage rows of a
    // clear, and the number of an attack item. Where a league counts the attacks.
    std::function<void(BoardController* from, int rows)> onGarbageSent;
    std::function<void(BoardController* from, int item)> onItemAttackSent;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    BoardController* OtherBoard(BoardController* board) const;

    int level_ = 0;
    int gameDropTime_ = 60;
};
