/*
 * Builds a small game by hand, ends it, and checks the records in the store, the labels on the
 * panel and the timed reveal of its groups. End sets the player's counters and reports the losing
 * board to the GameStateManager, which passes the end on to the GameoverMenu. The panel then
 * builds a key from the game's settings, reads the old records under it, fills the labels and
 * writes the new records, all before End returns. Only the reveal needs stepped frames.
 */
#include "ui/GameoverMenu.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "board/BoardController.h"
#include "board/BoardSideScore.h"
#include "board/GameStateManager.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "engine/Node.h"
#include "settings/GameDetailConfig.h"
#include "ui/InGameGUIControl.h"
#include "ui/MenuEffect.h"

namespace {

// A game that ends: the speed state with one or two bare boards, the player's counters, the
// in-game controller and the game-over panel with all its labels and groups.
class GameoverScene {
public:
    // The parts are wired by hand because no scene is loaded. A second board is what makes the
    // game a battle; without it the end is treated as that of a single game.
    explicit GameoverScene(bool battle = false) : engine_(Options(store_)) {
        engine::Node& game = engine_.CreateNode("Game");
        state = &engine_.CreateNode("State", &game).AddComponent<GameStateManager>();
        board1 = &engine_.CreateNode("Board1", &game).AddComponent<BoardController>();
        score = &engine_.CreateNode("Side1", &game).AddComponent<BoardSideScore>();
        // Only the player's board gets counters; board2 has none.
        board1->sideScore = score;
        board1->state = state;
        state->board1 = board1;
        if (battle) {
            board2 = &engine_.CreateNode("Board2", &game).AddComponent<BoardController>();
            board2->state = state;
            state->board2 = board2;
        }

        engine::Node& ui = engine_.CreateNode("UI Root");
        gui = &engine_.CreateNode("InGameGUIControl", &ui).AddComponent<InGameGUIControl>();
        // The panel hides these two through gui when it appears, so they have to be set before a
        // game ends.
        gui->controlKeys = &engine_.CreateNode("ControlKeys", &ui).AddComponent<MenuEffect>();
        gui->optionButton = &engine_.CreateNode("OptionButton", &ui);
        engine::Node& panelNode = engine_.CreateNode("Gameover", &ui);
        panel = &panelNode.AddComponent<GameoverMenu>();
        panel->menu = gui;
        // Children of the panel node, each with an active state of its own. Tests read that state
        // to follow the reveal.
        auto part = [&](const char* name) { return &engine_.CreateNode(name, &panelNode); };
        panel->title = part("Title");
        panel->bestScore = part("BestScore");
        panel->currentScore = part("CurrentScore");
        panel->bestLine = part("BestLine");
        panel->currentLine = part("CurrentLine");
        panel->winState = part("Win");
        panel->loseState = part("Lose");
        panel->playedTimesLabel = part("Played");
        panel->background = part("Background");
        panel->playedState = part("PlayedState");
        panel->battleState = part("BattleState");
        panel->oldState = part("OldState");
        panel->currentState = part("CurrentState");
        panel->button = part("Buttons");
        // The panel waits switched off, and the end of the game switches it on.
        panelNode.SetActive(false);
        state->gameoverMenu = panel;
    }

    // Static, because it runs while engine_ is still being built. It hands the store to the engine
    // and leaves a plain pointer to it in the caller's variable.
    static engine::Engine::Options Options(engine::MemoryStore*& store) {
        engine::Engine::Options o;
        o.seed = 1;
        auto memory = std::make_unique<engine::MemoryStore>();
        store = memory.get();
        o.store = std::move(memory);
        return o;
    }
    engine::Engine& engine() { return engine_; }
    engine::MemoryStore& store() { return *store_; }
    GameDetailConfig& config() { return GameDetailConfig::share(engine_); }
    std::string text(engine::Node* label) const {
        return label && label->text ? label->text->text : std::string("<none>");
    }
    // The end of the game as the speed state reports it, with the player's results.
    void End(int playerScore, int playerLines, BoardController* loser = nullptr) {
        // The counters go in before the report, because the panel reads them during it.
        score->score = playerScore;
        score->SetLineNumber(playerLines);
        // With no loser given the player's own board ends: a single game over, or a battle lost.
        state->Gameover(loser ? loser : board1);
    }

    // Must stay declared before engine_. Options fills it while engine_ is being built, and a
    // later nullptr initializer would wipe the pointer.
    engine::MemoryStore* store_ = nullptr;
    engine::Engine engine_;
    GameStateManager* state = nullptr;
    BoardController* board1 = nullptr;
    BoardController* board2 = nullptr;
    BoardSideScore* score = nullptr;
    InGameGUIControl* gui = nullptr;
    GameoverMenu* panel = nullptr;
};

// A single game's key holds only the block type, speed and item rate. A battle adds the AI level,
// attacks and block sequence, so level 3 with attacks off begins "AI-L3-AttOff". Existing records
// are found by these exact strings, so a change to the format would orphan them.
TEST(GameoverMenuTest, RecordKeysFollowTheGrammar) {
    struct Case {
        bool single;
        int ai;
        bool attack, different, complex;
        int speed, items;
        const char* key;
    };
    const Case cases[] = {
        {true, 0, true, true, true, 0, 0, "Single-UseComplex-S0I0"},
        {false, 3, false, false, false, 4, 2, "AI-L3-AttOff-UseSame-UseSimple-S4I2"},
        {false, 7, true, true, true, 1, 3, "AI-L7-AttOn-UseDiff-UseComplex-S1I3"},
        {false, 0, true, false, false, 0, 0, "AI-L0-AttOn-UseSame-UseSimple-S0I0"},
        // A single game's key ignores the battle options.
        {true, 5, false, false, false, 4, 3, "Single-UseSimple-S4I3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameoverMenu::RecordKey(c.single, c.ai, c.attack, c.different, c.complex, c.speed,
                                          c.items),
                  c.key);
    }
}

TEST(GameoverMenuTest, TheKeyIsBuiltFromTheStoredSettings) {
    struct Case {
        std::map<std::string, int> stored;
        bool single;
        const char* key;
    };
    // The flags are stored inverted: isAttackOn at 1 gives "AttOff", and an absent key gives
    // "AttOn".
    const Case cases[] = {
        {{}, true, "Single-UseComplex-S0I0"},
        {{}, false, "AI-L0-AttOn-UseDiff-UseComplex-S0I0"},
        {{{"AILevel", 3},
          {"isAttackOn", 1},
          {"useDifferentBlockSequence", 1},
          {"useComplexBlockType", 1},
          {"GameSpeed", 4},
          {"SpecialItemRate", 2}},
         false,
         "AI-L3-AttOff-UseSame-UseSimple-S4I2"},
        // Sound and control do not shape a game.
        {{{"isSoundOn", 1}, {"useSimpleControl", 1}}, true, "Single-UseComplex-S0I0"},
        {{{"GameSpeed", 2}}, true, "Single-UseComplex-S2I0"},
        // Out-of-range values play with the defaults.
        {{{"GameSpeed", 9}, {"SpecialItemRate", -1}, {"AILevel", 8}},
         false,
         "AI-L0-AttOn-UseDiff-UseComplex-S0I0"},
    };
    for (const Case& c : cases) {
        // A new scene for each case, so no stored value carries over to the next.
        GameoverScene scene;
        // Written straight to the store, which lets out-of-range values in that the setters would
        // have turned into 0.
        for (const auto& [k, v] : c.stored)
            scene.store().SetInt(k, v);
        // Has to come before CreateKey, which builds a battle key unless single mode has been set.
        if (c.single) scene.panel->SingleGameover();
        scene.panel->CreateKey();
        EXPECT_EQ(scene.panel->key, c.key);
    }
}

TEST(GameoverMenuTest, TheFirstSingleGameEverKeepsItsResults) {
    GameoverScene scene;
    // Counted before the end, so that only the panel's own flushes are compared.
    const int flushes = scene.store().saveCount();
    scene.End(120, 3);
    EXPECT_EQ(scene.panel->key, "Single-UseComplex-S0I0");
    EXPECT_TRUE(scene.panel->isSingleMode);
    EXPECT_EQ(scene.text(scene.panel->playedTimesLabel), "1");
    // The best labels show dashes although 120 and 3 are now the records: they were filled from
    // the old, empty ones.
    EXPECT_EQ(scene.text(scene.panel->bestScore), "----");
    EXPECT_EQ(scene.text(scene.panel->bestLine), "----");
    EXPECT_EQ(scene.text(scene.panel->currentScore), "120");
    EXPECT_EQ(scene.text(scene.panel->currentLine), "3");
    engine::KeyValueStore& store = scene.store();
    EXPECT_EQ(store.GetInt("Single-UseComplex-S0I0-Played"), 1);
    EXPECT_EQ(store.GetInt("Single-UseComplex-S0I0-Score"), 120);
    EXPECT_EQ(store.GetInt("Single-UseComplex-S0I0-Line"), 3);
    EXPECT_EQ(scene.store().saveCount() - flushes, 3) << "every record flushed as it is written";
    // No battle records for a single game; the played line takes the battle line's place.
    EXPECT_EQ(store.GetInt("Single-UseComplex-S0I0-Win"), 0);
    EXPECT_EQ(store.GetInt("Single-UseComplex-S0I0-Lose"), 0);
    EXPECT_FALSE(scene.panel->battleState->activeSelf());
    EXPECT_EQ(scene.panel->playedState->localPosition, (engine::Vec3{0, 140, 0}));
}

// A score of 0 does not beat an absent record, which counts as 0 too, so the single flush is the
// played count going to 1.
TEST(GameoverMenuTest, AGameWithNothingScoredWritesNoBestAndShowsDashes) {
    GameoverScene scene;
    scene.End(0, 0);
    EXPECT_EQ(scene.text(scene.panel->currentScore), "----");
    EXPECT_EQ(scene.text(scene.panel->currentLine), "----");
    EXPECT_EQ(scene.store().GetInt("Single-UseComplex-S0I0-Played"), 1);
    EXPECT_EQ(scene.store().saveCount(), 1) << "only the played count was written";
}

// Each record is compared on its own: 300 does not beat 500, so the score stays, while 9 beats 4
// and replaces the lines. Played goes from 6 to 7.
TEST(GameoverMenuTest, BestScoreAndBestLinesAreKeptApart) {
    GameoverScene scene;
    engine::KeyValueStore& store = scene.store();
    store.SetInt("Single-UseComplex-S0I0-Score", 500);
    store.SetInt("Single-UseComplex-S0I0-Line", 4);
    store.SetInt("Single-UseComplex-S0I0-Played", 6);
    scene.End(300, 9);
    // The best labels show the records as they stood before this game.
    EXPECT_EQ(scene.text(scene.panel->bestScore), "500");
    EXPECT_EQ(scene.text(scene.panel->bestLine), "4");
    EXPECT_EQ(scene.text(scene.panel->playedTimesLabel), "7");
    EXPECT_EQ(store.GetInt("Single-UseComplex-S0I0-Score"), 500);
    EXPECT_EQ(store.GetInt("Single-UseComplex-S0I0-Line"), 9);
}

// A negative record is raised to 0 when it is read, before anything is added or compared. Played
// at -5 therefore becomes 0 + 1 = 1, not -4.
TEST(GameoverMenuTest, NegativeRecordsCountAsZero) {
    GameoverScene scene;
    engine::KeyValueStore& store = scene.store();
    store.SetInt("Single-UseComplex-S0I0-Played", -5);
    store.SetInt("Single-UseComplex-S0I0-Score", -100);
    store.SetInt("Single-UseComplex-S0I0-Line", -1);
    scene.End(0, 2);
    EXPECT_EQ(scene.text(scene.panel->playedTimesLabel), "1");
    EXPECT_EQ(scene.text(scene.panel->bestScore), "----");
    EXPECT_EQ(scene.text(scene.panel->bestLine), "----");
    EXPECT_EQ(store.GetInt("Single-UseComplex-S0I0-Played"), 1);
    // 0 does not beat a record that counts as 0.
    EXPECT_EQ(store.GetInt("Single-UseComplex-S0I0-Score"), -100);
    EXPECT_EQ(store.GetInt("Single-UseComplex-S0I0-Line"), 2);
    // The raised value is only what is read; the store still holds -100.
    EXPECT_EQ(scene.panel->LoadRecord("Single-UseComplex-S0I0-Score"), 0);
}

TEST(GameoverMenuTest, ChangingTheSpeedStartsAFreshSetOfRecords) {
    GameoverScene first;
    first.End(80, 1);
    GameoverScene second;
    // Carry the first game's store over, then change only the speed.
    for (const char* suffix : {"-Played", "-Score", "-Line"}) {
        // Each scene's engine owns its own store, so the records are copied over one by one.
        const std::string k = std::string("Single-UseComplex-S0I0") + suffix;
        second.store().SetInt(k, first.store().GetInt(k));
    }
    // The speed is part of the key, so "S0" becomes "S1" and the new game finds no records, while
    // the old set stays as it was.
    second.config().SetGameSpeed(1);
    second.End(50, 1);
    EXPECT_EQ(second.panel->key, "Single-UseComplex-S1I0");
    EXPECT_EQ(second.text(second.panel->playedTimesLabel), "1");
    EXPECT_EQ(second.text(second.panel->bestScore), "----");
    EXPECT_EQ(second.store().GetInt("Single-UseComplex-S0I0-Played"), 1);
}

// Wins show as dashes because none are recorded, and a loss writes no win record.
TEST(GameoverMenuTest, TheFirstBattleLostShowsOneLossAndNoWins) {
    GameoverScene scene(true);
    scene.End(40, 2, scene.board1);
    const std::string key = "AI-L0-AttOn-UseDiff-UseComplex-S0I0";
    EXPECT_EQ(scene.panel->key, key);
    EXPECT_FALSE(scene.panel->isSingleMode);
    EXPECT_EQ(scene.text(scene.panel->title), "You Lose");
    EXPECT_EQ(scene.text(scene.panel->winState), "----");
    EXPECT_EQ(scene.text(scene.panel->loseState), "1");
    EXPECT_EQ(scene.store().GetInt(key + "-Lose"), 1);
    EXPECT_EQ(scene.store().GetInt(key + "-Win"), 0);
    EXPECT_EQ(scene.store().GetInt(key + "-Played"), 1);
    // Lose, played, score and line: each flushed on its own.
    EXPECT_EQ(scene.store().saveCount(), 4);
}

TEST(GameoverMenuTest, ABattleWonWhenTheComputersBoardEnds) {
    GameoverScene scene(true);
    const std::string key = "AI-L0-AttOn-UseDiff-UseComplex-S0I0";
    scene.store().SetInt(key + "-Win", 2);
    scene.store().SetInt(key + "-Lose", 5);
    // The board handed over is the one that ended, so board2 means a win: wins go from 2 to 3 and
    // losses stay at 5.
    scene.End(40, 2, scene.board2);
    EXPECT_EQ(scene.text(scene.panel->title), "You Win");
    EXPECT_EQ(scene.text(scene.panel->winState), "3");
    EXPECT_EQ(scene.text(scene.panel->loseState), "5");
    EXPECT_EQ(scene.store().GetInt(key + "-Win"), 3);
    EXPECT_EQ(scene.store().GetInt(key + "-Lose"), 5);
}

// Which groups are showing, in reveal order.
std::vector<bool> Revealed(const GameoverMenu& panel) {
    std::vector<bool> shown;
    // The positions in this list are the group numbers used by the reveal test: 3 is the battle
    // group and 6 the buttons.
    for (engine::Node* part : {panel.background, panel.title, panel.playedState, panel.battleState,
                               panel.oldState, panel.currentState, panel.button})
        shown.push_back(part->activeSelf());
    return shown;
}

TEST(GameoverMenuTest, TheRevealWaitsOneSecondThenAStepEveryFourTenths) {
    for (bool battle : {false, true}) {
        GameoverScene scene(battle);
        // One frame passes before the end, so the frame numbers below count from the end of the
        // game.
        scene.engine().Step();
        scene.End(10, 1);
        EXPECT_TRUE(scene.panel->node().activeSelf());
        // The frames (at 30 per second) at which each group appears; the battle group only
        // in a battle.
        std::vector<int> at = {30, 42, 54};
        // A step of 0.4 s is 12 frames. The battle group takes frame 66, which moves the last
        // three groups from 66, 78 and 90 to 78, 90 and 102.
        if (battle) at.push_back(66);
        for (int more : {66, 78, 90})
            at.push_back(battle ? more + 12 : more);
        // Maps each step to its group number; a single game skips 3.
        std::vector<std::size_t> order = {0, 1, 2};
        if (battle) order.push_back(3);
        for (std::size_t group : {4, 5, 6})
            order.push_back(group);

        std::vector<bool> expected(7, false);
        int frame = 0;
        for (std::size_t step = 0; step < at.size(); ++step) {
            // Stops one frame short of the step, and the Step below makes up the last one. The
            // first round runs 30 - 1 - 0 = 29 frames, the second 42 - 1 - 30 = 11. Checking both
            // sides of that frame pins the reveal to it exactly.
            scene.engine().StepFrames(at[step] - 1 - frame);
            EXPECT_EQ(Revealed(*scene.panel), expected) << "just before step " << step;
            scene.engine().Step();
            frame = at[step];
            expected[order[step]] = true;
            EXPECT_EQ(Revealed(*scene.panel), expected) << "step " << step;
        }
        EXPECT_EQ(scene.panel->battleState->activeSelf(), battle);
    }
}

TEST(GameoverMenuTest, ThePanelHidesTheControlsWhenItAppears) {
    GameoverScene scene;
    scene.engine().Step();
    // The keys have to be showing first, or finding them hidden below would prove nothing.
    EXPECT_TRUE(scene.gui->controlKeys->node().activeSelf());
    // No frame is stepped after this, so the controls must go at once and not with the reveal.
    scene.End(10, 1);
    EXPECT_FALSE(scene.gui->controlKeys->node().activeSelf());
    EXPECT_FALSE(scene.gui->optionButton->activeSelf());
}

// The second report names the other board, which alone would have been a win. Only the first may
// count, or one battle would be recorded as both lost and won.
TEST(GameoverMenuTest, ASecondReportOfTheEndChangesNothing) {
    GameoverScene scene(true);
    scene.End(10, 1, scene.board1);
    scene.End(10, 1, scene.board2);
    EXPECT_EQ(scene.store().GetInt("AI-L0-AttOn-UseDiff-UseComplex-S0I0-Played"), 1);
    EXPECT_EQ(scene.store().GetInt("AI-L0-AttOn-UseDiff-UseComplex-S0I0-Win"), 0);
}

TEST(GameoverMenuTest, SaveRecordWritesAndFlushesAtOnce) {
    GameoverScene scene;
    // Needs no finished game: the key is used just as it is given.
    scene.panel->SaveRecord("Single-UseComplex-S3I1-Score", 77);
    EXPECT_EQ(scene.store().GetInt("Single-UseComplex-S3I1-Score"), 77);
    EXPECT_EQ(scene.store().saveCount(), 1);
    EXPECT_EQ(scene.panel->LoadRecord("Single-UseComplex-S3I1-Score"), 77);
    // 0 stands for no record and is shown as dashes.
    EXPECT_EQ(GameoverMenu::RecordText(0), "----");
    EXPECT_EQ(GameoverMenu::RecordText(1200), "1200");
}

}  // namespace
