// The music of a game belongs to its scene: it starts with the match and ends when the scene
// does, so that the main menu after a game is as silent as a fresh one.

#include <gtest/gtest.h>

#include <string>

#include "engine/Audio.h"
#include "scenes/support/GameSceneFixture.h"
#include "ui/InGameGUIControl.h"

namespace {

using scenes_test::GameScene;
using scenes_test::GameSceneOptions;

// Whether the music track plays after the recorded events: the last word was a start.
bool MusicPlays(const engine::HeadlessAudio& audio) {
    for (auto it = audio.events().rbegin(); it != audio.events().rend(); ++it) {
        if (it->what == "music") return true;
        if (it->what == "stop") return false;
    }
    return false;
}

TEST(SceneMusic, LeavingAGameForTheMainMenuStopsItsMusic) {
    for (const std::string scene : {"ClassicMode", "AIBattleMode", "Demo"}) {
        GameSceneOptions options;
        options.scene = scene;
        GameScene game(options);
        game.StepSeconds(1);
        EXPECT_TRUE(MusicPlays(game.audio())) << scene;
        game.Get<InGameGUIControl>("UI Root/InGameGUIControl")->OnClickMainMenu();
        game.Step();
        ASSERT_EQ(game.mainMenuLoads, 1) << scene;
        EXPECT_FALSE(MusicPlays(game.audio())) << scene;
        game.StepSeconds(1);
        EXPECT_FALSE(MusicPlays(game.audio())) << scene;
    }
}

TEST(SceneMusic, ANewGameStartsTheMusicAgain) {
    GameScene game;
    game.StepSeconds(1);
    game.engine().LoadScene("AIBattleMode");
    game.Step();
    EXPECT_FALSE(MusicPlays(game.audio()));
    game.Step();
    EXPECT_TRUE(MusicPlays(game.audio()));
}

}  // namespace
