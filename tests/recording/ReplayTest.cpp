// Games recorded on one engine and played back on another: every check passes and the boards end
// as they ended; a changed record is caught at the next check; what cannot be played is refused
// without touching the engine; the playback keys pace the replay.

#include <gtest/gtest.h>

#include <chrono>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "ai/ComputerLevel.h"
#include "board/BoardController.h"
#include "board/BoardOperation.h"
#include "board/BoardStateHash.h"
#include "board/GameStateManager.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/KeyValueStore.h"
#include "recording/ReplayLibrary.h"
#include "recording/ReplayPlayer.h"
#include "recording/ReplaysMenu.h"
#include "recording/support/Playback.h"
#include "replay/ReplayFile.h"
#include "scenes/support/GameSceneFixture.h"
#include "support/TempFolder.h"
#include "ui/support/MainMenuFixture.h"

namespace {

using scenes_test::GameScene;
using scenes_test::GameSceneOptions;

using recording_test::ExpectItPlaysAsRecordedThreeTimes;
using recording_test::Hashes;
using recording_test::PlayToTheEnd;
using test_support::TempFolder;

// A game as it was recorded, and the boards' state when it ended.
struct Recorded {
    // Stays default-constructed when Record cannot load the file back, so tests that need a long
    // game assert on its operations or checks first.
    replay::Replay replay;
    // Read from the live boards and not from the file, so comparing it with replay.end.boards
    // tests the recorder apart from the player.
    std::vector<replay::BoardHashes> end;
};

// The tests fill this by position: {"AIBattleMode", 9, 3600, 1} is the scene, the seed, the frame
// limit and the item rate.
struct Game {
    std::string scene;
    std::uint64_t seed;
    int frames;  // at most; the game may end before
    int itemRate;
};

// Plays `game` with the computer on every board and records it into `file`.
Recorded Record(const Game& game, const std::filesystem::path& file) {
    GameSceneOptions options;
    options.scene = game.scene;
    options.seed = game.seed;
    // PlaysOnAStoreOfItsOwnAndIsNotRecordedAgain expects to find this speed in the replay's store,
    // so the two values change together.
    options.gameSpeed = 1;
    options.aiLevel = 7;
    options.itemRate = game.itemRate;
    // With neither nextFile nor a folder set, the library names no file and nothing is recorded.
    // The lambda holds `file` by reference, which outlives the scene made below.
    options.prepareEngine = [&](engine::Engine& engine) {
        ReplayLibrary::share(engine).nextFile = file;
    };
    GameScene scene(options);
    if (game.scene == "ClassicMode") ComputerLevel::Attach(scene.player(), 7);
    GameStateManager* match = GameStateManager::Of(scene.engine());
    // Stops on the first frame that finds the match over, so a recording can be shorter than
    // game.frames. `match` is not used once the scene has changed.
    for (int i = 0; i < game.frames && !match->isGameover; ++i)
        scene.Step();
    Recorded recorded;
    // Has to come before the scene change: Hashes asks the engine for its current match and
    // returns an empty list when there is none.
    recorded.end = Hashes(scene.engine());
    // A game cut off by the frame limit has not ended by itself; leaving its scene ends the
    // recording. The file must be complete when this returns, since it is read next.
    scene.engine().LoadSceneNow("MainMenu");
    std::string error;
    std::optional<replay::Replay> replay = replay::ReplayFile::Load(file, error);
    // ASSERT_TRUE returns without a value and does not compile in a function that returns one,
    // hence EXPECT_TRUE and the `if` after it.
    EXPECT_TRUE(replay) << error;
    if (replay) recorded.replay = std::move(*replay);
    return recorded;
}

// The tests record with one engine, which is gone when Record returns, and play with another, so
// nothing but the replay carries over. GoogleTest builds a new fixture for each test, which is why
// several can use the name a.tsreplay.
class Playback : public ::testing::Test {
protected:
    // A fresh engine with another seed: only the replay decides the game.
    GameScene MakeScene() {
        GameSceneOptions options;
        // The scene is ClassicMode even when the replay is an AIBattleMode game, so Play has to
        // change the scene itself.
        options.scene = "ClassicMode";
        options.seed = 999;
        // Returned as a temporary, so the scene is built directly in the caller's variable and is
        // neither copied nor moved.
        return GameScene(options);
    }
    TempFolder folder_;
};

TEST_F(Playback, RecordedGamesPlayBackToTheSameBoardsTwiceAndAtEightTimes) {
    const Game games[] = {
        {"ClassicMode", 5, 2400, 0},
        {"ClassicMode", 11, 2400, 1},  // items
        {"AIBattleMode", 9, 3600, 1},
    };
    for (const Game& game : games) {
        SCOPED_TRACE(game.scene + " seed " + std::to_string(game.seed));
        // The games share one file name. Each is loaded into memory before the next is recorded,
        // and the comparison with recorded.end below would show a file left from the game before.
        const Recorded recorded = Record(game, folder_.path() / "game.tsreplay");
        // Without this and the next line, a recording with next to nothing in it would pass the
        // playback checks trivially.
        ASSERT_FALSE(recorded.replay.operations.empty());
        ASSERT_GT(recorded.replay.checks.size(), 10u);
        EXPECT_EQ(recorded.replay.end.boards, recorded.end);

        GameScene scene = MakeScene();
        engine::Engine& engine = scene.engine();
        std::string error;
        ReplayPlayer* player = ReplayPlayer::Play(engine, recorded.replay, error);
        ASSERT_TRUE(player) << error;
        // Checked before a frame is stepped: Play has changed the scene by the time it returns.
        EXPECT_EQ(engine.sceneName(), game.scene);
        // A failed ASSERT inside the helper returns from the helper alone, so the loop still goes
        // on to the next game.
        ExpectItPlaysAsRecordedThreeTimes(engine, recorded.replay, recorded.end);
    }
}

TEST_F(Playback, AChangedRecordIsCaughtByTheNextCheckWithItsBoardAndSection) {
    const Recorded recorded =
        Record({"AIBattleMode", 21, 1800, 0}, folder_.path() / "battle.tsreplay");
    const replay::Replay& original = recorded.replay;
    // Leaves the search below enough operations to find a left move of board 1.
    ASSERT_GT(original.operations.size(), 40u);

    // One kind of damage and where it must show up: the latest frame, the board and the section of
    // its state. An empty section accepts whichever one the player names.
    struct Tamper {
        std::string what;
        std::function<void(replay::Replay&)> change;
        std::int64_t atOrBefore;  // the frame by which it must be caught
        int board;
        std::string section;
    };
    // The first move of the other board, made a move the other way.
    std::size_t move = 0;
    // The bound is tested before the operation is read. If nothing matches, `move` ends equal to
    // the size, which the ASSERT after the loop turns into a failure. Operations store their kind
    // as a plain number, so it is cast to the enum to be compared.
    while (
        move < original.operations.size() &&
        !(original.operations[move].board == 1 &&
          BoardOperation::Kind(original.operations[move].kind) == BoardOperation::Kind::MoveLeft))
        ++move;
    ASSERT_LT(move, original.operations.size());
    const std::int64_t moveFrame = original.operations[move].frame;
    // Checks are in order of frame, so the first match is the nearest. With checks at 30 and 60, a
    // move on frame 40 or on 60 gives 60; a move after the last check is left to the end record.
    auto nextCheckAfter = [&](std::int64_t frame) {
        for (const replay::Check& check : original.checks)
            if (check.frame >= frame) return check.frame;
        return original.end.frame;
    };
    // Index 10, counting from zero: the check that two of the cases below alter, so their
    // divergence is due by its frame.
    const replay::Check& tenth = original.checks[10];
    // Flipping the lowest bit with ^= 1 makes a hash certain to differ from the recorded one. In
    // those cases the operations are untouched, so the game itself plays as recorded and only the
    // comparison fails.
    const std::vector<Tamper> tampers = {
        {"a move the other way",
         [&](replay::Replay& r) {
             // Still a valid kind, so the player accepts the operation and the change shows only
             // in the state of the board.
             r.operations[move].kind = std::uint8_t(BoardOperation::Kind::MoveRight);
         },
         nextCheckAfter(moveFrame), 1, ""},
        {"a check's rows", [](replay::Replay& r) { r.checks[10].boards[0].rows ^= 1; }, tenth.frame,
         0, "rows"},
        {"a check's counters", [](replay::Replay& r) { r.checks[10].boards[1].counters ^= 1; },
         tenth.frame, 1, "counters"},
        {"the end", [](replay::Replay& r) { r.end.boards[0].blocks ^= 1; }, original.end.frame, 0,
         "blocks"},
    };
    for (const Tamper& tamper : tampers) {
        SCOPED_TRACE(tamper.what);
        // A new copy for each case, so that the damages do not add up.
        replay::Replay changed = original;
        tamper.change(changed);
        GameScene scene = MakeScene();
        std::string error;
        // Play accepts a tampered record, since the difference can only come out while the game is
        // played.
        ASSERT_TRUE(ReplayPlayer::Play(scene.engine(), changed, error)) << error;
        ReplayPlayer* player = PlayToTheEnd(scene.engine());
        // PlayToTheEnd can return null, or a player that is still unfinished at its frame limit,
        // so both are ruled out. A diverged replay must still run to its end.
        ASSERT_TRUE(player && player->finished());
        ASSERT_TRUE(player->diverged());
        // At or before: a wrong move is due by the next check but may be noticed sooner.
        EXPECT_LE(player->diverged()->frame, tamper.atOrBefore);
        EXPECT_EQ(player->diverged()->board, tamper.board);
        if (!tamper.section.empty()) {
            EXPECT_EQ(player->diverged()->section, tamper.section);
        }
    }
}

TEST_F(Playback, WhatThisVersionCannotPlayIsRefusedAndNothingElseHappens) {
    // 300 frames are enough here, because the altered copies are refused before a frame is played.
    const Recorded recorded = Record({"ClassicMode", 3, 300, 0}, folder_.path() / "a.tsreplay");
    struct Case {
        std::string what;
        std::function<void(nlohmann::json&)> change;
        std::string message;  // a part of the error
    };
    // A missing rulesVersion counts as different rules, while null, a text or too large a number
    // is the wrong kind. 1LL << 40 does not fit in 32 bits and would become 0 if it were cut to
    // them, so the range has to be checked before the number is converted.
    const Case cases[] = {
        {"other rules", [](nlohmann::json& h) { h["rulesVersion"] = replay::rulesVersion + 1; },
         "whose rules differ"},
        {"no rules version", [](nlohmann::json& h) { h.erase("rulesVersion"); },
         "whose rules differ"},
        {"the demonstration", [](nlohmann::json& h) { h["mode"] = "Demo"; }, "\"Demo\""},
        {"an unknown mode", [](nlohmann::json& h) { h["mode"] = "Tetrathlon"; }, "\"Tetrathlon\""},
        {"no random state", [](nlohmann::json& h) { h.erase("random"); }, "does not play back"},
        {"a broken random state", [](nlohmann::json& h) { h["random"] = "seven"; },
         "does not play back"},
        // Fields of the wrong kind: refused with the field's name, never a crash.
        {"a number for the mode", [](nlohmann::json& h) { h["mode"] = 5; },
         "\"mode\" of the wrong kind"},
        {"a text for the rules", [](nlohmann::json& h) { h["rulesVersion"] = "1"; },
         "\"rulesVersion\" of the wrong kind"},
        {"null for the rules", [](nlohmann::json& h) { h["rulesVersion"] = nullptr; },
         "\"rulesVersion\" of the wrong kind"},
        {"rules past any number", [](nlohmann::json& h) { h["rulesVersion"] = 1LL << 40; },
         "\"rulesVersion\" of the wrong kind"},
        {"a number for the version", [](nlohmann::json& h) { h["gameVersion"] = 7; },
         "\"gameVersion\" of the wrong kind"},
        {"a list for the options",
         [](nlohmann::json& h) {
             // Neither element is a pair that starts with a text, so the JSON library makes this
             // the list [1, 2] and not an object.
             h["options"] = {1, 2};
         },
         "\"options\" of the wrong kind"},
        {"a number for the lists", [](nlohmann::json& h) { h["lists"] = 3; },
         "\"lists\" of the wrong kind"},
        {"a text for the boards", [](nlohmann::json& h) { h["boards"] = "x"; },
         "\"boards\" of the wrong kind"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        replay::Replay changed = recorded.replay;
        c.change(changed.header);
        GameScene scene = MakeScene();
        engine::Engine& engine = scene.engine();
        // The address is kept, not the contents: a refused replay must not have put another store
        // in place of this one.
        engine::KeyValueStore* store = &engine.store();
        const std::int64_t frame = engine.frame();
        std::string error;
        EXPECT_EQ(ReplayPlayer::Play(engine, changed, error), nullptr);
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(&engine.store(), store);
        EXPECT_EQ(engine.sceneName(), "ClassicMode");
        // An unchanged frame number shows that Play did not step the engine on its way to the
        // refusal.
        EXPECT_EQ(engine.frame(), frame);
        EXPECT_EQ(ReplayPlayer::Active(engine), nullptr);
        EXPECT_FALSE(ReplayLibrary::share(engine).playingBack);
    }
}

TEST_F(Playback, PlaysOnAStoreOfItsOwnAndIsNotRecordedAgain) {
    const Recorded recorded = Record({"ClassicMode", 8, 600, 0}, folder_.path() / "a.tsreplay");
    // Apart from folder_, which already holds a.tsreplay. This one starts empty, so a file found
    // in it at the end would be a recording of the playback.
    TempFolder library;
    GameScene scene = MakeScene();
    engine::Engine& engine = scene.engine();
    // With a folder set the library does hand out names for new games, which gives the check for
    // an empty folder at the end its meaning.
    ReplayLibrary::share(engine).folder = library.path();
    engine::KeyValueStore* store = &engine.store();
    // Differs from the speed of 1 that Record sets, so reading GameSpeed tells which of the two
    // stores is in place.
    store->SetInt("GameSpeed", 4);
    store->SetInt("BestScore", 123);
    // The test looks at the difference, so loads made while the scene was set up do not matter.
    const std::int64_t loadsBefore = scene.mainMenuLoads;

    std::string error;
    ReplayPlayer* player = ReplayPlayer::Play(engine, recorded.replay, error);
    ASSERT_TRUE(player) << error;
    EXPECT_NE(&engine.store(), store);
    EXPECT_EQ(engine.store().GetInt("GameSpeed"), 1);  // the recorded game's option
    player = PlayToTheEnd(engine);
    ASSERT_TRUE(player && player->finished());
    EXPECT_FALSE(player->diverged());
    // Escape leaves for the main menu, the player's own store back in place and unchanged.
    engine.inputQueue().PressKey(engine::Key::Escape);
    // StepFrame takes the key; the load of the main menu is looked for after two ordinary frames.
    ReplayPlayer::StepFrame(engine);
    scene.Step(2);
    EXPECT_EQ(scene.mainMenuLoads, loadsBefore + 1);
    EXPECT_EQ(&engine.store(), store);
    EXPECT_EQ(store->GetInt("GameSpeed"), 4);
    // The replayed game must not write its score over the player's own best.
    EXPECT_EQ(store->GetInt("BestScore"), 123);
    EXPECT_FALSE(ReplayLibrary::share(engine).playingBack);
    EXPECT_TRUE(std::filesystem::is_empty(library.path()));
}

TEST_F(Playback, TheKeysPauseStepChangeSpeedAndStayPausedAtTheEnd) {
    const Recorded recorded = Record({"ClassicMode", 4, 400, 0}, folder_.path() / "a.tsreplay");
    GameScene scene = MakeScene();
    engine::Engine& engine = scene.engine();
    std::string error;
    ReplayPlayer* player = ReplayPlayer::Play(engine, recorded.replay, error);
    ASSERT_TRUE(player) << error;

    // One window frame: the keys pressed before it and the state expected after it. Speed and
    // pause carry over from row to row, so the order of the rows matters.
    struct Press {
        std::vector<engine::Key> keys;
        int frames;  // the game's frames that one window frame plays
        bool paused;
        int speed;
    };
    using engine::Key;
    // Space stops at speed 4, so that frame plays 0; Num4 then sets 8 but still plays 0 until
    // Space resumes with 8 at once. The rows play 1 + 2 + 4 + 0 + 0 + 1 + 0 + 8 + 1 = 17 frames,
    // and the recording has to be longer than that.
    const Press presses[] = {
        {{}, 1, false, 1},
        {{Key::Num2}, 2, false, 2},
        {{Key::Num3}, 4, false, 4},
        {{Key::Space}, 0, true, 4},
        {{}, 0, true, 4},
        {{Key::Right}, 1, true, 4},  // one frame while paused
        {{Key::Num4}, 0, true, 8},   // the speed changes, the pause stays
        {{Key::Space}, 8, false, 8},
        {{Key::Num1}, 1, false, 1},
    };
    for (const Press& press : presses) {
        const std::int64_t before = player->framesPlayed();
        for (Key key : press.keys)
            engine.inputQueue().PressKey(key);
        // A single call takes the keys and plays the frames, so a new speed counts in the very
        // frame of its key press.
        ReplayPlayer::StepFrame(engine);
        EXPECT_EQ(player->framesPlayed() - before, press.frames);
        EXPECT_EQ(player->paused(), press.paused);
        EXPECT_EQ(player->speed(), press.speed);
    }
    player = PlayToTheEnd(engine);
    ASSERT_TRUE(player && player->finished());
    const std::int64_t end = player->framesPlayed();
    // At the end the player is paused without a pause key having been pressed. Space must not
    // resume it and Right must not step past the last recorded frame.
    for (Key key : {Key::Space, Key::Right}) {
        engine.inputQueue().PressKey(key);
        ReplayPlayer::StepFrame(engine);
        EXPECT_TRUE(player->paused());
        EXPECT_EQ(player->framesPlayed(), end);
    }
}

// Replays recorded by an earlier build: this build plays them exactly, or refuses them as
// another version's game; never plays something else.
TEST_F(Playback, KeptReplaysOfEarlierBuildsPlayExactlyOrAreRefused) {
    // Built from the source folder that the build defines, so the test does not depend on the
    // working directory.
    const std::filesystem::path fixtures =
        std::filesystem::path(TESSILO_TEST_SOURCE_DIR) / "tests" / "recording" / "fixtures";
    for (const char* name : {"single-1.tsreplay", "battle-1.tsreplay"}) {
        SCOPED_TRACE(name);
        std::string error;
        std::optional<replay::Replay> replay = replay::ReplayFile::Load(fixtures / name, error);
        ASSERT_TRUE(replay) << error;
        // Copied here because the replay is moved into Play below and must not be read afterwards.
        const replay::Check end = replay->end;
        GameScene scene = MakeScene();
        ReplayPlayer* player = ReplayPlayer::Play(scene.engine(), std::move(*replay), error);
        // A refusal passes only for differing rules; an error about anything else fails the test.
        if (!player) {
            EXPECT_NE(error.find("whose rules differ"), std::string::npos) << error;
            continue;
        }
        player = PlayToTheEnd(scene.engine());
        ASSERT_TRUE(player && player->finished());
        EXPECT_FALSE(player->diverged());
        // The live boards of these games are long gone, so the file's own end record is what they
        // are compared with.
        EXPECT_EQ(Hashes(scene.engine()), end.boards);
    }
}

// The main menu's Replays panel, by keys: the folder's replays newest first with their game and
// scores (a file that is not a replay left out), one this version cannot play refused in the
// panel, a playable one played to the end and left for the main menu.
TEST_F(Playback, TheReplaysPanelListsTheRecentGamesAndPlaysTheOneChosen) {
    TempFolder library;
    // The times in the names set the order, not the moment of recording. 10-07 should be row 1,
    // 10-05 row 2 and 10-00 row 3, while 10-09, the newest, is no replay and gets no row.
    auto named = [&](const char* stem) {
        return library.path() / (std::string(stem) + ".tsreplay");
    };
    const Recorded single =
        Record({"ClassicMode", 5, 500, 0}, named("2026-12-01_10-00-00_ClassicMode"));
    const Recorded battle =
        Record({"AIBattleMode", 6, 900, 0}, named("2026-12-01_10-05-00_AIBattleMode"));
    // Well formed apart from its rules version, so the panel can read and list it although Play
    // will refuse it.
    replay::Replay newer = single.replay;
    newer.header["rulesVersion"] = replay::rulesVersion + 1;
    std::string error;
    ASSERT_TRUE(replay::ReplayFile::Save(named("2026-12-01_10-07-00_ClassicMode"), newer, error))
        << error;
    // The unnamed stream is closed at the end of the statement, so the text is on disk before the
    // panel reads the folder.
    std::ofstream(named("2026-12-01_10-09-00_ClassicMode")) << "not a replay";

    main_menu_test::MainMenuScene menu(0);
    engine::Engine& engine = menu.engine();
    // Playing a replay loads its scene by name, so this engine has to know both game scenes.
    classic_mode::Register(engine);
    ai_battle_mode::Register(engine);
    ReplayLibrary::share(engine).folder = library.path();
    // Steps one frame after each press, so that repeated presses of a key arrive in separate
    // frames.
    auto press = [&](engine::Key key, int times = 1) {
        for (int i = 0; i < times; ++i) {
            engine.inputQueue().PressKey(key);
            engine.Step();
        }
    };
    // Rows count from 1. The text is looked up only on a visible row; a hidden one answers with a
    // fixed word, so the tests can compare it like any caption.
    auto caption = [&](int entry) {
        engine::Node& button = menu.node("UI Root/ReplaysMenu/Replay" + std::to_string(entry));
        return button.activeSelf() ? button.Find("Text")->text->text : std::string("(hidden)");
    };
    auto note = [&] { return menu.node("UI Root/ReplaysMenu/Note").text->text; };

    press(engine::Key::Down, 7);  // the focus shows on the first row, then walks to Replays
    press(engine::Key::Return);
    menu.Settle();
    ASSERT_TRUE(menu.node("UI Root/ReplaysMenu").activeSelf());
    EXPECT_FALSE(menu.node("UI Root/MainMenu").activeSelf());
    EXPECT_NE(caption(1).find("Single Game"), std::string::npos) << caption(1);  // the newer rules
    EXPECT_NE(caption(2).find("Vs Computer"), std::string::npos) << caption(2);
    EXPECT_NE(caption(3).find("Single Game"), std::string::npos) << caption(3);
    EXPECT_EQ(caption(4), "(hidden)");
    EXPECT_EQ(caption(5), "(hidden)");
    // The expected score comes from the recording's own header, so the test does not depend on how
    // well the computer happened to play.
    const nlohmann::json& scores = battle.replay.header["boards"];
    ASSERT_EQ(scores.size(), 2u);
    EXPECT_NE(caption(2).find(std::to_string(scores[0]["score"].get<int>()) + " : " +
                              std::to_string(scores[1]["score"].get<int>())),
              std::string::npos)
        << caption(2);
    // When it was played, on the player's clock, over the game and its score.
    EXPECT_TRUE(
        std::regex_match(caption(3), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d\nSingle Game · \d+)")))
        << caption(3);
    EXPECT_EQ(note(), "");

    // The newer game's replay, where the focus starts: refused in the panel, the menu as it was.
    press(engine::Key::Return);
    engine.Step();
    EXPECT_EQ(note(), engine.localization().Get("k_replayUnplayable"));
    EXPECT_EQ(engine.sceneName(), "MainMenu");
    EXPECT_EQ(ReplayPlayer::Active(engine), nullptr);

    // The battle plays in its own scene to the boards it ended with, then Escape leaves.
    press(engine::Key::Down);
    press(engine::Key::Return);
    EXPECT_EQ(engine.sceneName(), "AIBattleMode");
    // From here the replay is driven by ReplayPlayer::StepFrame, inside PlayToTheEnd, and no
    // longer by plain engine steps.
    ReplayPlayer* player = PlayToTheEnd(engine);
    ASSERT_TRUE(player && player->finished());
    EXPECT_FALSE(player->diverged());
    EXPECT_EQ(Hashes(engine), battle.end);
    engine.inputQueue().PressKey(engine::Key::Escape);
    ReplayPlayer::StepFrame(engine);
    engine.Step();
    EXPECT_EQ(engine.sceneName(), "MainMenu");
    EXPECT_EQ(ReplayPlayer::Active(engine), nullptr);

    // No replays: the panel says so and shows no entry.
    ReplayLibrary::share(engine).folder = folder_.path() / "none";
    menu.Settle();
    // The main menu was loaded anew after Escape, so the focus has to walk down from the start
    // again.
    press(engine::Key::Down, 7);
    press(engine::Key::Return);
    menu.Settle();
    EXPECT_EQ(note(), engine.localization().Get("k_replaysNone"));
    EXPECT_EQ(caption(1), "(hidden)");
}

TEST(ReplaysMenuTest, AnEntrySaysWhenWhichGameAndTheScoresWithTheNetworkPlayersNames) {
    // No scene is loaded: Describe needs just a header and the loaded texts.
    engine::Engine engine(engine::Engine::Options{});
    engine.localization().Load(engine::FindAssetsFolder() / "lang");
    auto boards = [](std::vector<int> scores) {
        nlohmann::json list = nlohmann::json::array();
        for (int score : scores)
            list.push_back({{"score", score}, {"lines", 0}, {"gameOver", false}});
        return list;
    };
    struct Case {
        nlohmann::json header;
        std::string second;  // the line under the date
    };
    // The long name is cut after ten characters, not bytes, so no Å is split. The 7 beside it is
    // no text, so the second name is left out. Among the boards, an entry that is no object is
    // skipped, while a score that is no whole number counts as 0; without any boards the game's
    // name stands alone.
    const Case cases[] = {
        {{{"mode", "ClassicMode"}, {"boards", boards({1200})}}, "Single Game · 1200"},
        {{{"mode", "AIBattleMode"}, {"boards", boards({30, 450})}}, "Vs Computer · 30 : 450"},
        {{{"mode", "NetworkBattle"},
          {"boards", boards({47, 51})},
          {"players", {"Joiner", "Device"}}},
         "LAN Battle · Joiner 47 : 51 Device"},
        {{{"mode", "NetworkBattle"}, {"boards", boards({5, 6})}, {"players", {"ÅsaÅsaÅsaÅsa", 7}}},
         "LAN Battle · ÅsaÅsaÅsaÅ… 5 : 6"},
        {{{"mode", "ClassicMode"}}, "Single Game"},
        {{{"mode", "ClassicMode"}, {"boards", {"broken", {{"score", 3}}}}}, "Single Game · 3"},
        // Fields of the wrong kind, as a file of some other build might hold: no throw, and the
        // list says that it cannot be played, as choosing it would.
        {nlohmann::json::parse(R"({"mode": 7, "boards": [{"score": "many"}], "players": "Ann"})"),
         "This replay cannot be played by this version of Tessilo."},
        {nlohmann::json::parse(R"({"mode": "AIBattleMode", "boards": {"score": 5}})"),
         "This replay cannot be played by this version of Tessilo."},
        {nlohmann::json::parse(R"({"mode": "ClassicMode", "boards": [{"score": "many"}]})"),
         "Single Game · 0"},
        {nlohmann::json::parse(R"({"mode": "ClassicMode", "boards": [{"score": 2.5}, 4]})"),
         "Single Game · 0"},
    };
    for (const Case& c : cases) {
        nlohmann::json header = c.header;
        // Added here to keep the cases short; the line it produces depends on the machine's time
        // zone, so this loop compares only what follows the line break.
        header["date"] = "2026-12-24T21:30:05Z";
        const std::string text = ReplaysMenu::Describe(header, engine.localization());
        const std::size_t newline = text.find('\n');
        // Without a line break, newline + 1 would wrap round to 0 and the whole text would be
        // compared.
        ASSERT_NE(newline, std::string::npos) << text;
        EXPECT_EQ(text.substr(newline + 1), c.second) << c.header.dump();
    }
    // The date on the player's clock; a date that cannot be read is shown as it stands.
    const char* zone = std::getenv("TZ");
    // The text is copied because setenv may invalidate the pointer from getenv. nullopt keeps a
    // variable that was not set apart from one set to an empty text.
    const std::optional<std::string> before =
        zone ? std::optional<std::string>(zone) : std::nullopt;
    setenv("TZ", "JST-9", 1);  // nine hours east, written out: no time zone files needed
    // Makes the C library take up the changed variable. 21:30 UTC plus nine hours is 06:30 on the
    // next day, so the date has to change along with the hour.
    tzset();
    EXPECT_EQ(ReplaysMenu::Describe({{"date", "2026-12-24T21:30:05Z"}}, engine.localization())
                  .substr(0, 16),
              "2026-12-25 06:30");
    // The environment belongs to the whole process, so the zone is put back for the tests that run
    // after this one.
    if (before) {
        setenv("TZ", before->c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
    // "yesterday" and the line break make ten characters, so this also shows that nothing is added
    // to the unreadable date.
    EXPECT_EQ(ReplaysMenu::Describe({{"date", "yesterday"}}, engine.localization()).substr(0, 10),
              "yesterday\n");
}

// A write that a killed program left unfinished goes at the next start; one that another
// program is making now (a fresh part file) and every replay stay.
TEST(ReplayLibraryTest, PartFilesLeftOverAreRemovedButNotFreshOnesOrReplays) {
    TempFolder folder;
    engine::Engine engine(engine::Engine::Options{});
    ReplayLibrary& library = ReplayLibrary::share(engine);
    library.folder = folder.path();
    // The time is set after the stream has closed, since writing sets it to now. It is taken from
    // the file system's own clock, which need not be the system clock.
    const auto touch = [&](const char* name, std::chrono::minutes age) {
        const std::filesystem::path file = folder.path() / name;
        std::ofstream(file) << "x";
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() - age);
        return file;
    };
    // Parts 10 and 3 minutes old go and one just made stays. The replay is the oldest of the four
    // and stays because of its name, so age alone must not decide.
    const auto old = touch("a.tsreplay.part", std::chrono::minutes(10));
    const auto oldOfAProgram = touch("b.tsreplay.4242.part", std::chrono::minutes(3));
    const auto fresh = touch("c.tsreplay.4343.part", std::chrono::minutes(0));
    const auto kept = touch("d.tsreplay", std::chrono::minutes(60));
    EXPECT_EQ(library.RemoveLeftovers(), 2);
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_FALSE(std::filesystem::exists(oldOfAProgram));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_TRUE(std::filesystem::exists(kept));
}

TEST(ReplayLibraryTest, NamesFilesByTimeAndModeKeepsTheNewestAndListsThem) {
    TempFolder folder;
    engine::Engine engine(engine::Engine::Options{});
    ReplayLibrary& library = ReplayLibrary::share(engine);
    EXPECT_FALSE(library.NextFile("ClassicMode")) << "no folder, no file: nothing recorded";

    library.nextFile = folder.path() / "mine.tsreplay";
    // Compared as an optional, so an empty answer fails the check without being dereferenced.
    EXPECT_EQ(library.NextFile("ClassicMode"), folder.path() / "mine.tsreplay");

    library.folder = folder.path() / "replays";
    // nextFile is not cleared by the test, so this also shows that it serves for one game: the
    // next name comes from the folder.
    const std::optional<std::filesystem::path> named = library.NextFile("AIBattleMode");
    ASSERT_TRUE(named);
    EXPECT_EQ(named->parent_path(), library.folder);
    const std::string name = named->filename().string();
    EXPECT_TRUE(name.ends_with("_AIBattleMode.tsreplay")) << name;
    // The time of the run is not known, so only the length of the name is compared with that of a
    // sample.
    EXPECT_EQ(name.size(), std::string("2026-12-24_21-30-05_AIBattleMode.tsreplay").size()) << name;

    // 103 replays and a file that is not one, named as the library names them: the newest 100
    // stay, listed newest first; other files are left alone.
    std::filesystem::create_directories(library.folder);
    replay::Replay replay;
    replay.header["mode"] = "ClassicMode";
    std::string error;
    // 103 becomes 10-01-43. The zero padding makes the order of the names the order of time, and
    // the 31 characters with their closing zero fit into the 40.
    auto stamped = [&](int second) {
        char stem[40];
        std::snprintf(stem, sizeof stem, "2026-12-01_10-%02d-%02d_ClassicMode", second / 60,
                      second % 60);
        return library.folder / (std::string(stem) + std::string(ReplayLibrary::extension));
    };
    // Bears the oldest time, so Prune has to remove it by its name although it cannot be read as a
    // replay.
    std::ofstream(stamped(0)) << "not a replay";
    for (int i = 1; i <= 103; ++i) {
        replay.header["index"] = i;
        ASSERT_TRUE(replay::ReplayFile::Save(stamped(i), replay, error)) << error;
    }
    std::ofstream(library.folder / "notes.txt") << "keep me";
    // The numbers 0 to 103 make 104 files with the extension; keeping 100 removes 0 to 3 and
    // leaves 4 to 103.
    library.Prune();
    std::vector<ReplayLibrary::Entry> entries = library.List();
    ASSERT_EQ(entries.size(), ReplayLibrary::keptReplays);
    // The default of -1 makes an entry without an index fail the comparison rather than throw.
    EXPECT_EQ(entries.front().header.value("index", -1), 103);
    EXPECT_EQ(entries.back().header.value("index", -1), 4);
    EXPECT_TRUE(std::filesystem::exists(library.folder / "notes.txt"));
    EXPECT_FALSE(std::filesystem::exists(stamped(0)));
    // 3 and 4 are the two sides of the limit, so keeping one file too many or too few shows here.
    EXPECT_FALSE(std::filesystem::exists(stamped(3)));
    EXPECT_TRUE(std::filesystem::exists(stamped(4)));
}

}  // namespace
