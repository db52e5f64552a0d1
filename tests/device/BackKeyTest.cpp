/*
 * Sends back key presses through the engine's input queue and checks how the interface reacts in
 * several scenes. BackKeyScenes registers small scene builders that put a BackKeyRoute on the UI
 * root and point it at a counting menu or the in-game interface. A test loads a scene, which also
 * makes the DeviceCallManager, then presses the key and looks at the counter, the pause panel or
 * the scene name.
 */
#include <gtest/gtest.h>

#include <string>

#include "DeviceTestSupport.h"
#include "device/BackKeyRoute.h"
#include "device/DeviceCallManager.h"
#include "engine/KeyNames.h"
#include "engine/Node.h"
#include "ui/InGameGUIControl.h"
#include "ui/MenuEffect.h"

namespace {

using devicetest::DeviceFixture;

class CountingMainMenu final : public engine::Component {
public:
    void LoadQuitMenu() { ++quitMenuCalls; }
    int quitMenuCalls = 0;
};

// The device's back keys: Escape (Android's back key arrives as Escape) and the game pad's Back.
constexpr engine::Key kBackKeys[] = {engine::Key::Escape, engine::Key::PadBack};

// Scenes with the interface objects the back key goes to, each with its route as the real
// scenes make it.
struct BackKeyScenes : DeviceFixture {
    // The builders capture this and run later, when a scene loads, so the fixture must stay at its
    // address.
    explicit BackKeyScenes(engine::Key backKey = engine::Key::Escape) : backKey(backKey) {
        engine->RegisterScene("MainMenu", [this](engine::Engine& e) {
            ++mainMenuLoads;
            engine::Node& root = e.CreateNode("UI Root");
            menu = &e.CreateNode("MainMenuGUI", &root).AddComponent<CountingMainMenu>();
            // The handler copies the pointer, so it stays bound to the object of its own scene
            // when a later load reassigns menu.
            CountingMainMenu* m = menu;
            root.AddComponent<BackKeyRoute>().onBackKey = [m] { m->LoadQuitMenu(); };
        });
        for (const char* name : {"ClassicMode", "Demo"}) {
            engine->RegisterScene(name, [this, name](engine::Engine& e) {
                engine::Node& root = e.CreateNode("UI Root");
                gui = &e.CreateNode("InGameGUIControl", &root).AddComponent<InGameGUIControl>();
                engine::Node& panel = e.CreateNode("OptionMenu", &root);
                panel.SetActive(false);
                gui->optionMenu = &panel.AddComponent<MenuEffect>();
                // Comparing as std::string compares the text, not two addresses. Apart from the
                // scene name, this button is what sets the demonstration apart from an ordinary
                // game.
                if (std::string(name) == "Demo") gui->DemoButton = &e.CreateNode("Demo", &root);
                InGameGUIControl* g = gui;
                root.AddComponent<BackKeyRoute>().onBackKey = [g] { g->OnBackKey(); };
                // A main menu object outside the main menu scene is not asked.
                menu = &e.CreateNode("MainMenuGUI", &root).AddComponent<CountingMainMenu>();
            });
        }
    }
    // The manager outlives scene changes, so one Load is enough even for a test that moves on to
    // another scene.
    void Load(const char* scene) {
        engine->LoadSceneNow(scene);
        manager();
        engine->StepFrames(5);
    }
    // One press and one frame: the reaction has to come in the frame that takes the key from the
    // queue.
    void PressBack() {
        engine->inputQueue().PressKey(backKey);
        engine->Step();
    }
    // Needs a game scene loaded first, as gui is null until then.
    bool pauseShown() const { return gui->optionMenu->node().activeSelf(); }

    engine::Key backKey;
    CountingMainMenu* menu = nullptr;
    InGameGUIControl* gui = nullptr;
    int mainMenuLoads = 0;
};

TEST(BackKey, InTheMainMenuItAsksForTheQuitPanel) {
    for (engine::Key backKey : kBackKeys) {
        SCOPED_TRACE(engine::KeyNames::Name(backKey));
        BackKeyScenes s(backKey);
        s.Load("MainMenu");
        s.PressBack();
        EXPECT_EQ(s.menu->quitMenuCalls, 1);
        s.engine->StepFrames(3);
        EXPECT_EQ(s.menu->quitMenuCalls, 1) << "once per press, not per frame";
        s.PressBack();
        EXPECT_EQ(s.menu->quitMenuCalls, 2);
        // Other keys are not the back key.
        s.engine->inputQueue().PressKey(engine::Key::Backspace);
        s.engine->Step();
        EXPECT_EQ(s.menu->quitMenuCalls, 2);
    }
}

TEST(BackKey, InAGameItTogglesThePausePanel) {
    for (engine::Key backKey : kBackKeys) {
        SCOPED_TRACE(engine::KeyNames::Name(backKey));
        BackKeyScenes s(backKey);
        s.Load("ClassicMode");
        ASSERT_FALSE(s.pauseShown());
        s.PressBack();
        EXPECT_TRUE(s.pauseShown());
        // Opening is checked right after the press, closing after a further second, so the panel
        // may take that long to go away.
        s.engine->StepSeconds(1);
        s.PressBack();
        s.engine->StepSeconds(1);
        EXPECT_FALSE(s.pauseShown());
        EXPECT_EQ(s.menu->quitMenuCalls, 0);
        EXPECT_EQ(s.engine->sceneName(), "ClassicMode");
    }
}

TEST(BackKey, InTheDemonstrationItReturnsToTheMainMenu) {
    for (engine::Key backKey : kBackKeys) {
        SCOPED_TRACE(engine::KeyNames::Name(backKey));
        BackKeyScenes s(backKey);
        s.Load("Demo");
        const int loadsBefore = s.mainMenuLoads;
        // The scene change is complete within this one frame. The builder points menu at the new
        // scene's object, so the count checked below starts from 0.
        s.PressBack();
        EXPECT_EQ(s.engine->sceneName(), "MainMenu");
        EXPECT_EQ(s.mainMenuLoads, loadsBefore + 1);
        // The manager came along, and serves the main menu now.
        s.PressBack();
        EXPECT_EQ(s.menu->quitMenuCalls, 1);
    }
}

TEST(BackKey, AMissingInterfaceIsSkipped) {
    BackKeyScenes s;
    s.engine->RegisterScene("Empty", [](engine::Engine&) {});
    s.Load("Empty");
    s.PressBack();  // nothing to find: nothing happens, nothing breaks
    EXPECT_EQ(s.engine->sceneName(), "Empty");
    EXPECT_EQ(s.diagnostics.str(), "");
}

}  // namespace
