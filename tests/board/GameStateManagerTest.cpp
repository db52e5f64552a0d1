/*
 * Checks the match state that the boards share: level and drop time, speed-ups by cleared rows,
 * attacks between two boards and the reports at game over. ConfigState picks level and drop time
 * from the game speed, and reported row counts then raise the level by at most one step per
 * report. A second board turns the same state into a battle, which allows attacks and changes what
 * the menus receive. Recorders take the place of the menus, so the calls can be compared together
 * with their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/BoardFixture.h"

namespace {

using board_test::BoardScene;

// Stores each call with its arguments as one string, so a single comparison covers calls, values
// and order.
class RecordingGameoverMenu final : public GameStateManager::GameoverMenu {
public:
    void SingleGameover() override { calls.push_back("SingleGameover"); }
    void CreateKey() override { calls.push_back("CreateKey"); }
    void UpdatedBattleState(bool won) override {
        calls.push_back(std::string("UpdatedBattleState ") + (won ? "won" : "lost"));
    }
    void AddPlayedTime() override { calls.push_back("AddPlayedTime"); }
    void UpdateRecord(int score, int lineNumber) override {
        calls.push_back("UpdateRecord " + std::to_string(score) + " " + std::to_string(lineNumber));
    }
    void Show() override { calls.push_back("Show"); }
    std::vector<std::string> calls;
};

class RecordingNetworkMenu final : public GameStateManager::NetworkGameoverMenu {
public:
    void Show(bool won) override { calls.push_back(won ? "won" : "lost"); }
    std::vector<std::string> calls;
};

// A second board in the same match, with its own counters.
struct SecondBoard {
    // The new board shares the scene's sound and state but has its own score. It has to be
    // registered as board2 before ConfigState runs, because attacks stay off while there is only
    // one board.
    explicit SecondBoard(BoardScene& scene) {
        engine::Node& node = scene.engine().CreateNode("Board2");
        board = &node.AddComponent<BoardController>();
        score = &scene.engine().CreateNode("Side2").AddComponent<BoardSideScore>();
        board->sideScore = score;
        board->sound = scene.sound;
        board->state = scene.state;
        scene.state->board2 = board;
    }
    BoardController* board = nullptr;
    BoardSideScore* score = nullptr;
};

// Whether the call popped "k_speedup" (the label shows the key while no texts are loaded).
bool PopsSpeedUp(BoardScene& scene, int lines) {
    // The text is cleared first so that a message left by an earlier report is not taken for a new
    // one. The report is real: each call of this helper also advances the state's row count.
    engine::Node* label = scene.message->messageLabel;
    if (!label->text) label->text.emplace();
    label->text->text.clear();
    scene.state->updateLineNumber(lines);
    return label->text->text == "k_speedup";
}

// For the falling speeds, level and drop time add up to 61, so each level makes the interval one
// frame shorter. Speed 3 stands apart with level 0 and 1000. The numbers 5 and -1, outside the
// table, act like speed 0.
TEST(GameStateManager, SpeedTable) {
    struct Case {
        int gameSpeed, level, dropTime;
    };
    const Case cases[] = {{0, 20, 41}, {1, 30, 31}, {2, 40, 21}, {3, 0, 1000},
                          {4, 1, 60},  {5, 20, 41}, {-1, 20, 41}};
    for (const Case& c : cases) {
        BoardScene scene;
        scene.state->ConfigState(c.gameSpeed, false);
        EXPECT_EQ(scene.state->level(), c.level) << c.gameSpeed;
        EXPECT_EQ(scene.state->orginalLevel, c.level) << c.gameSpeed;
        EXPECT_EQ(scene.state->gameDropTime(), c.dropTime) << c.gameSpeed;
        EXPECT_EQ(scene.message->levelLabel->text->text, "L" + std::to_string(c.level));
        if (c.gameSpeed != 3) {
            EXPECT_EQ(c.level + c.dropTime, 61);
        }
    }
}

TEST(GameStateManager, ConfiguresItselfFromTheSettings) {
    BoardScene scene({.gameSpeed = 1});
    EXPECT_EQ(scene.state->gameDropTime(), 60);  // before any configuration
    scene.Step();
    EXPECT_EQ(scene.state->level(), 30);
    EXPECT_EQ(scene.state->gameDropTime(), 31);
    EXPECT_FALSE(scene.state->isAttackOn);  // one board: never on
}

// Zero or less is stored as 0. Other values are capped at 60 and accepted only above the current
// level: 75 over 10 becomes 60, while 61 over 60 is capped to 60, is no longer above it and is
// ignored, label included.
TEST(GameStateManager, LevelWriteRules) {
    struct Case {
        int start, written, stored;
        bool shown;  // an accepted write shows the level
    };
    const Case cases[] = {
        {10, 0, 0, true},    {10, -3, 0, true},  {10, 5, 10, false},
        {10, 10, 10, false}, {10, 11, 11, true}, {10, 75, 60, true},
        {60, 61, 60, false}, {60, 0, 0, true},   {0, 1, 1, true},
    };
    for (const Case& c : cases) {
        BoardScene scene;
        // The level goes to 0 first, since a start value at or below the current level would be
        // ignored.
        scene.state->SetLevel(0);
        scene.state->SetLevel(c.start);
        engine::Node* label = scene.message->levelLabel;
        label->text->text = "unchanged";
        scene.state->SetLevel(c.written);
        EXPECT_EQ(scene.state->level(), c.stored) << c.start << " <- " << c.written;
        EXPECT_EQ(label->text->text, c.shown ? "L" + std::to_string(c.stored) : "unchanged")
            << c.start << " <- " << c.written;
    }
    BoardScene scene;
    for (const auto& [written, stored] : {std::pair{0, 1}, {-4, 1}, {1, 1}, {7, 7}}) {
        scene.state->SetGameDropTime(written);
        EXPECT_EQ(scene.state->gameDropTime(), stored) << written;
    }
}

TEST(GameStateManager, SpeedUpEveryTwentyRows) {
    BoardScene scene;
    scene.state->ConfigState(4, false);
    EXPECT_FALSE(PopsSpeedUp(scene, 19));
    EXPECT_EQ(scene.state->level(), 1);
    EXPECT_TRUE(PopsSpeedUp(scene, 20));
    EXPECT_EQ(scene.state->level(), 2);
    EXPECT_EQ(scene.state->gameDropTime(), 59);
    EXPECT_FALSE(PopsSpeedUp(scene, 39));
    EXPECT_TRUE(PopsSpeedUp(scene, 40));
    EXPECT_EQ(scene.state->level(), 3);
    EXPECT_EQ(scene.state->gameDropTime(), 58);
}

// A step is due at 20 rows for each step taken so far plus one, wherever the last one happened:
// after the step at 22 rows the next still comes at 40. The report of 100 gives only the step due
// at 60, and the report of 101 gives the one due at 80.
TEST(GameStateManager, OneSpeedUpPerReport) {
    BoardScene scene;
    scene.state->ConfigState(4, false);
    scene.state->updateLineNumber(19);
    EXPECT_TRUE(PopsSpeedUp(scene, 22));
    EXPECT_EQ(scene.state->level(), 2);
    EXPECT_FALSE(PopsSpeedUp(scene, 25));
    EXPECT_FALSE(PopsSpeedUp(scene, 39));
    EXPECT_TRUE(PopsSpeedUp(scene, 40));
    EXPECT_EQ(scene.state->level(), 3);
    // A jump of 60 rows still gives one step; the next reports catch up one at a time.
    EXPECT_TRUE(PopsSpeedUp(scene, 100));
    EXPECT_EQ(scene.state->level(), 4);
    EXPECT_TRUE(PopsSpeedUp(scene, 101));
    EXPECT_EQ(scene.state->level(), 5);
    EXPECT_FALSE(PopsSpeedUp(scene, 101));  // not above the last report
}

// Speed 2 starts at level 40, so 20 steps of 20 rows reach level 60 and a drop time of 1 at 400
// rows. Rows after that change nothing.
TEST(GameStateManager, FastestSpeedAfterFourHundredRows) {
    BoardScene scene;
    scene.state->ConfigState(2, false);
    int pops = 0;
    for (int lines = 1; lines <= 400; ++lines)
        pops += PopsSpeedUp(scene, lines) ? 1 : 0;
    EXPECT_EQ(pops, 20);
    EXPECT_EQ(scene.state->level(), 60);
    EXPECT_EQ(scene.state->gameDropTime(), 1);
    for (int lines = 401; lines <= 500; ++lines)
        EXPECT_FALSE(PopsSpeedUp(scene, lines));
    EXPECT_EQ(scene.state->level(), 60);
    EXPECT_EQ(scene.state->gameDropTime(), 1);
}

// SetLevel would accept a step from 0 to 1, but row reports leave level 0 alone, so a game without
// fall stays that way.
TEST(GameStateManager, NoSpeedUpWithoutFall) {
    BoardScene scene;
    scene.state->ConfigState(3, false);
    EXPECT_FALSE(PopsSpeedUp(scene, 20));
    EXPECT_FALSE(PopsSpeedUp(scene, 200));
    EXPECT_EQ(scene.state->level(), 0);
    EXPECT_EQ(scene.state->gameDropTime(), 1000);
}

// Both boards report to the same state, which keeps the highest count. Once one board has reached
// 45, reports of 10 to 45 from the other are not above it and are ignored. The rows of two boards
// are not added together, so the next step waits for 60.
TEST(GameStateManager, BattleFollowsTheBoardWithMoreRows) {
    BoardScene scene;
    SecondBoard second(scene);
    scene.state->ConfigState(4, true);
    for (int lines = 5; lines <= 45; lines += 5)
        scene.state->updateLineNumber(lines);
    scene.state->updateLineNumber(10);
    EXPECT_EQ(scene.state->level(), 1 + 2);
    for (int lines = 11; lines <= 45; ++lines)
        EXPECT_FALSE(PopsSpeedUp(scene, lines));
    EXPECT_EQ(scene.state->level(), 3);
    EXPECT_EQ(scene.state->lineNumber, 45);
    EXPECT_FALSE(PopsSpeedUp(scene, 46));
    EXPECT_TRUE(PopsSpeedUp(scene, 60));
    EXPECT_EQ(scene.state->level(), 4);
}

// The other board is owed as many rows as were cleared, except that a single row sends nothing. It
// works in both directions.
TEST(GameStateManager, ClearedRowsAttackTheOtherBoard) {
    struct Case {
        bool attack;
        int rows;
        int received;
    };
    const Case cases[] = {{true, 1, 0}, {true, 2, 2}, {true, 4, 4}, {false, 4, 0}};
    for (const Case& c : cases) {
        BoardScene scene;
        SecondBoard second(scene);
        scene.state->ConfigState(0, c.attack);
        scene.state->AddLine(c.rows, scene.board);
        EXPECT_EQ(second.board->remainLine, c.received) << c.rows;
        EXPECT_EQ(scene.board->remainLine, 0);
        scene.state->AddLine(c.rows, second.board);
        EXPECT_EQ(scene.board->remainLine, c.received) << c.rows;
    }
    BoardScene single;
    single.state->ConfigState(0, true);
    EXPECT_FALSE(single.state->isAttackOn);
}

// Both boards carry the same mark, so the test shows that only the opponent loses it. Item 5
// strips the mark and plays sound 4; item 6 must add neither a removal nor a sound.
TEST(GameStateManager, ItemAttackRemovesTheOtherBoardsMarks) {
    for (bool attack : {true, false}) {
        BoardScene scene;
        SecondBoard second(scene);
        scene.state->ConfigState(0, attack);
        second.board->AddElementToBoard(&second.board->CreateElementImage(nullptr, 2), 4, 0);
        second.board->SetElementItem(4, 0, 1, nullptr);
        scene.board->AddElementToBoard(&scene.board->CreateElementImage(nullptr, 2), 4, 0);
        scene.board->SetElementItem(4, 0, 1, nullptr);
        scene.state->SendAttack(5, scene.board);
        scene.state->SendAttack(6, scene.board);  // no effect on arrival
        EXPECT_EQ(second.board->element(4, 0).itemNumber, attack ? -1 : 1);
        EXPECT_EQ(scene.board->element(4, 0).itemNumber, 1);
        EXPECT_EQ(scene.SoundCount(4), attack ? 1 : 0);
    }
}

// The first call marks the game as over, so the second must not report again. Points and rows for
// the record come from the board's score, and the menu is shown last.
TEST(GameStateManager, SingleGameReportsTheEndOnce) {
    BoardScene scene;
    RecordingGameoverMenu menu;
    scene.state->gameoverMenu = &menu;
    scene.score->score = 1234;
    scene.score->SetLineNumber(17);
    scene.state->Gameover(scene.board);
    scene.state->Gameover(scene.board);
    EXPECT_EQ(menu.calls, (std::vector<std::string>{"SingleGameover", "CreateKey", "AddPlayedTime",
                                                    "UpdateRecord 1234 17", "Show"}));
    EXPECT_TRUE(scene.state->isGameover);
}

// The result is seen from the first board: it has lost if it ended first. Its score of 50 goes
// into the record whichever side lost. The second call comes after the match is decided and adds
// nothing.
TEST(GameStateManager, BattleReportsWhoWon) {
    for (bool firstLost : {true, false}) {
        BoardScene scene;
        SecondBoard second(scene);
        RecordingGameoverMenu menu;
        scene.state->gameoverMenu = &menu;
        scene.score->score = 50;
        second.score->score = 999;
        scene.state->Gameover(firstLost ? scene.board : second.board);
        scene.state->Gameover(firstLost ? second.board : scene.board);
        const std::string battle = firstLost ? "UpdatedBattleState lost" : "UpdatedBattleState won";
        EXPECT_EQ(menu.calls, (std::vector<std::string>{"CreateKey", battle, "AddPlayedTime",
                                                        "UpdateRecord 50 0", "Show"}));
    }
}

// With a network menu set, only that menu is told, and the end of the second board counts as won.
// A demo is marked as over but calls no menu.
TEST(GameStateManager, NetworkAndDemoEnds) {
    BoardScene scene;
    SecondBoard second(scene);
    RecordingGameoverMenu menu;
    RecordingNetworkMenu network;
    scene.state->gameoverMenu = &menu;
    scene.state->networkGameoverMenu = &network;
    scene.state->Gameover(second.board);
    scene.state->Gameover(scene.board);
    EXPECT_EQ(network.calls, (std::vector<std::string>{"won"}));
    EXPECT_TRUE(menu.calls.empty());

    BoardScene demo;
    RecordingGameoverMenu demoMenu;
    demo.state->gameoverMenu = &demoMenu;
    demo.state->isDemo = true;
    demo.state->Gameover(demo.board);
    EXPECT_TRUE(demo.state->isGameover);
    EXPECT_TRUE(demoMenu.calls.empty());
}

// Joins both classes: the cell in row 20 makes the board's row check end the game, and the state
// passes that on to the menu.
TEST(GameStateManager, BoardReportsItsEndAfterTheRowCheck) {
    BoardScene scene;
    RecordingGameoverMenu menu;
    scene.state->gameoverMenu = &menu;
    scene.Step();
    scene.board->CreateElement(6, 20);
    engine::Routine check = scene.board->CheckBoardRule();
    int frames = 0;
    while (!check.done() && frames < 100) {
        scene.Step();
        ++frames;
    }
    EXPECT_TRUE(scene.state->isGameover);
    EXPECT_EQ(menu.calls.front(), "SingleGameover");
    EXPECT_EQ(menu.calls.back(), "Show");
}

}  // namespace
