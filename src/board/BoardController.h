#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "board/BlockBaseClass.h"
#include "board/BlockInfo.h"
#include "board/BoardOperation.h"
#include "board/LocalBoardCommands.h"
#include "board/LocalBoardMatch.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Routine.h"
#include "rules/BoardGrid.h"

namespace engine {
class Engine;
class Node;
}  // namespace engine

class BoardSideArea;
class BoardSoundPlayer;
class BoardSideScore;
class GameStateManager;
class NetPlayerData;
class NetPlayerManager;
class ScoreDisplay;

// One playing board: the settled cells as row words with wall bits, their images, the falling
// block, the gravity loop, the row check with its scoring, and the end of the game.
class BoardController final : public engine::Component {
public:
    static constexpr int boardSizeX = BoardGrid::boardSizeX;
    static constexpr int boardSizeY = BoardGrid::boardSizeY;
    static constexpr int deadLine = BoardGrid::deadLine;
    static constexpr int fullLine = BoardGrid::fullLine;
    static constexpr int emptyLine = BoardGrid::emptyLine;
    static constexpr float speedStep = 0.033333335f;
    static constexpr int deadTexture = 20;
    static constexpr int numberOfBlockTexture = 21;
    static constexpr int numberOfSpecialTexture = 7;

    // Templates, set by the scene; the defaults build a 1 x 1 sprite node.
    // A cell image (settled or falling) showing `texture`.
    using ElementTemplate =
        std::function<engine::Node&(engine::Engine&, engine::Node* parent, const std::string&)>;
    // An effect at a board place (the row-clear flash at a row, the mark removal at a cell).
    using EffectTemplate = std::function<void(BoardController&, int x, int y)>;
    // The item block of an item number 0..3, made as a child of the board node.
    using SpecialBlockTemplate = std::function<BlockBaseClass*(BoardController&, int number)>;

    BoardController();

    // The board's routines (its game loop, row checks, garbage pushes) are the game itself.
    bool isSimulation() const override { return true; }

    // --- queries ---
    int GetBoardData(int row) const;
    BlockBaseClass* activeBlock() const { return currentBlock.get(); }
    bool isStopControl() const;
    // Whether none of the board's own timed work is under way: a falling block is in control, no
    // item fires and no garbage push runs (or the board is over, and nothing moves any more).
    // Between two operations a settled board stays as it is, so operations applied only to a
    // settled board give the same board whenever each one arrives.
    bool isSettled() const;
    engine::Node* ProjectedObject() const { return projectedImage_.get(); }
    engine::Node* boardImage() const { return boardImage_.get(); }
    engine::Node* currentImage() const { return currentImage_.get(); }
    engine::Node* addImage() const { return addImage_.get(); }
    engine::Node* lineNode(int row) const;
    // The settled cell at (column, row), or an empty element outside the board.
    const BlockInfo::Element& element(int x, int y) const;

    // --- local control: each answers whether it acted ---
    bool RotateLeft();
    bool RotateRight();
    bool MoveLeft();
    bool MoveRight();
    bool MoveDown();
    bool Docking();

    // --- the one place where an operation reaches the board ---
    // Applies an operation of the command path or of the network's remote calls, tells
    // `onOperation`, and answers whether it acted.
    bool Apply(const BoardOperation& operation);
    // Told of every operation the board applied, with the frame it applied on: where replays
    // and desync checks listen.
    std::function<void(const BoardOperation& operation, std::int64_t frame, bool acted)>
        onOperation;
    // Told when a block has docked, before its rows are checked (a replay checks the state then).
    std::function<void()> onDocked;

    // --- remote control: the same effects, applied on every device by the network ---
    void RemoteAutoMoveDown();
    void RemoteRotateLeft();
    void RemoteRotateRight();
    void RemoteMoveLeft();
    void RemoteMoveRight();
    void RemoteMoveDown();
    void RemoteDocking();

    // --- cells ---
    void AddElementData(int data, int x, int y);
    void AddElementImage(engine::Node* image, int x, int y);
    void AddElementToBoard(engine::Node* image, int x, int y);
    void AddBlockToBoard(BlockInfo& block, int count);
    void DestoryElement(int x, int y);
    void CreateElement(int x, int y);
    // Gives the settled cell at (x, y) an item mark (-1 removes it).
    void SetElementItem(int x, int y, int itemNumber, engine::Node* label);

    // --- block flow ---
    void CreateBlock();
    void CreateSpecialBlock(int type);
    void LoadNextBlock();
    void Swap(BlockBaseClass* swaped);
    void BlockDockingCompleted();
    engine::Routine CheckBoardRuleProcess();
    engine::Node& CreateSpecialItemLabel(int number, engine::Node* parent = nullptr);
    engine::Node& CreateElementImage(engine::Node* parent, int texture);
    engine::Node& CreateProjectedImage(engine::Node* parent, int texture);

    // --- attacks received ---
    void DestroyHoldItem();
    void DestroyBoardSpecialElementLabel();
    void AddLine(int numberOfLine);
    // The next garbage row word: cells from a pattern, wall bits set.
    int GenerateRandomLine();
    // The cell images of a garbage row word under "AddImage", one row below the board; the
    // entry of a column without a cell stays empty. Index = column - 1.
    std::array<engine::Ref<engine::Node>, boardSizeX> CreateLineElements(int data);

    // --- messages ---
    void ShowLossConnectionMessage();

    // --- routines ---
    engine::Routine GameLoop();
    engine::Routine DockingCompletedProcess();
    engine::Routine CheckBoardRule();
    engine::Routine DestoryLine(int row);
    engine::Routine GameOverProcess();
    engine::Routine AddingLineProcess();
    bool CheckGameOver();

    // --- state ---
    BoardGrid::Rows boardElement = BoardGrid::EmptyRows();
    engine::Ref<BlockBaseClass> currentBlock;
    int specialBlockIndex = -1;
    bool isManualDown = false;
    int bonus = 1;
    bool boardIsMoving = false;
    int remainLine = 0;
    // Garbage rows that have risen into the board this game (the pending ones not yet).
    int garbageRowsTaken = 0;
    bool isRunningAddLineProcess = false;
    bool isPause = false;
    bool isGameOver = false;
    bool isNetworkMaster = false;
    static constexpr std::array<int, 4> markStep{10, 25, 50, 100};

    // --- set with the scene ---
    // The board's command path and its match: of this device alone unless the scene makes them a
    // network board's.
    BoardCommands* commands = &localCommands_;
    BoardMatch* match = &localMatch_;
    GameStateManager* state = nullptr;
    BoardSideArea* side = nullptr;
    BoardSideScore* sideScore = nullptr;
    // What the board tells the presentation: the score of a clearing docking, its sounds.
    ScoreDisplay* flyingScore = nullptr;
    BoardSoundPlayer* sound = nullptr;
    // The network objects, bound when a network match starts (what the board asks of the match
    // goes to `match`).
    NetPlayerManager* netManager = nullptr;
    NetPlayerData* netPlayer = nullptr;
    engine::Ref<engine::Node> lossMessage;
    std::array<std::string, numberOfBlockTexture> BlockTexture;
    std::array<std::string, numberOfSpecialTexture> SpecialTexture;
    ElementTemplate elementTemplate;
    ElementTemplate projectedTemplate;
    ElementTemplate specialLabelTemplate;
    EffectTemplate lineDestroyEffect;
    EffectTemplate removeSpecialEffect;
    SpecialBlockTemplate specialBlockTemplate;

    // The default look: a 1 x 1 sprite node.
    static engine::Node& MakeSpriteNode(engine::Engine& engine, engine::Node* parent,
                                        const std::string& name, const std::string& texture);

protected:
    void Awake() override;
    void Start() override;

private:
    void PlaySound(int index);
    void BuildDisplay();
    // Whether the details up to `ahead` places past the next sequence index are still missing.
    bool WaitsForBlockSequence(int ahead) const;
    // Moves every row up by one and makes the garbage row row 0.
    void ShiftUp(int data, const std::array<engine::Ref<engine::Node>, boardSizeX>& cells);

    LocalBoardCommands localCommands_{*this};
    LocalBoardMatch localMatch_{*this};
    engine::Ref<engine::Node> boardImage_;
    engine::Ref<engine::Node> projectedImage_;
    engine::Ref<engine::Node> currentImage_;
    engine::Ref<engine::Node> addImage_;
    std::array<engine::Ref<engine::Node>, boardSizeY> lines_;
    std::array<std::array<BlockInfo::Element, boardSizeY>, boardSizeX> elements_;
};
