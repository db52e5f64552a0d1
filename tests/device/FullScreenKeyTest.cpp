// Full screen on a desktop: F11 and Alt+Return switch the lent window, the choice is kept in
// the store for the next start, and the window shape rule leaves a full-screen window alone.
#include <gtest/gtest.h>

#include "DeviceTestSupport.h"
#include "device/DeviceCallManager.h"
#include "engine/Camera.h"
#include "engine/Node.h"

namespace {

using devicetest::DeviceFixture;
using devicetest::FakeWindow;
using engine::Key;

struct Desktop : DeviceFixture {
    explicit Desktop(int storedFullScreen = -1) : window(*engine) {
        if (storedFullScreen >= 0) store->SetInt("FullScreen", storedFullScreen);
        window.Set(720, 960);
        settings.window = &window;
        engine->inputQueue().SetMousePresent(true);
        engine->CreateNode("Main Camera").AddComponent<engine::Camera>();
        manager();
        engine->Step();
    }
    void Press(Key key) {
        engine->inputQueue().PressKey(key);
        engine->Step();
    }
    void Chord(Key held, Key key) {
        engine->inputQueue().KeyDown(held);
        engine->Step();
        Press(key);
        engine->inputQueue().KeyUp(held);
        engine->Step();
    }
    FakeWindow window;
};

TEST(FullScreenKey, F11AndAltReturnSwitchTheWindowAndTheStoreKeepsTheChoice) {
    Desktop d;
    EXPECT_FALSE(d.window.fullScreen);
    d.Press(Key::F11);
    EXPECT_TRUE(d.window.fullScreen);
    EXPECT_EQ(d.store->GetInt("FullScreen"), 1);
    d.Press(Key::F11);
    EXPECT_FALSE(d.window.fullScreen);
    EXPECT_EQ(d.store->GetInt("FullScreen"), 0);
    // Return alone is a menu's key, not this one.
    d.Press(Key::Return);
    EXPECT_FALSE(d.window.fullScreen);
    d.Chord(Key::LeftAlt, Key::Return);
    EXPECT_TRUE(d.window.fullScreen);
    d.Chord(Key::RightAlt, Key::Return);
    EXPECT_FALSE(d.window.fullScreen);
    EXPECT_EQ(d.window.fullScreenChanges, 4);
    EXPECT_EQ(d.window.resizes, 0);
}

TEST(FullScreenKey, TheStoredChoiceIsTakenAtTheStart) {
    struct Case {
        int stored;  // -1: never chosen
        bool fullScreen;
    };
    for (const Case c : {Case{-1, false}, Case{0, false}, Case{1, true}}) {
        SCOPED_TRACE(c.stored);
        Desktop d(c.stored);
        EXPECT_EQ(d.window.fullScreen, c.fullScreen);
        EXPECT_EQ(d.window.fullScreenChanges, c.fullScreen ? 1 : 0);
    }
}

TEST(FullScreenKey, WithoutAWindowTheKeysChangeNothing) {
    DeviceFixture f;
    f.store->SetInt("FullScreen", 1);  // chosen on a desktop; this run has no window
    f.manager();
    f.engine->Step();
    f.engine->inputQueue().PressKey(Key::F11);
    f.engine->Step();
    EXPECT_EQ(f.store->GetInt("FullScreen"), 1);
}

TEST(FullScreenKey, TheWindowShapeRuleWaitsWhileFullScreenAndActsOnceItIsLeft) {
    Desktop d;
    d.Press(Key::F11);
    // A landscape display: the camera is wide while full screen.
    d.window.Set(1280, 1024);
    d.engine->StepSeconds(3);
    EXPECT_EQ(d.window.resizes, 0);
    EXPECT_TRUE(d.window.fullScreen);
    d.Press(Key::F11);
    d.engine->StepSeconds(1.5);
    EXPECT_EQ(d.window.resizes, 1);
}

}  // namespace
