// SDL events into the engine's input, without a window: the events are made here.
#include "platform/sdl/InputTranslator.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using engine::Key;
using platform::InputTranslator;

// Feeds hand-made SDL events to the translator and checks what the engine would see of them. A
// test passes its events to Apply with an InputQueue, and Latch then hands over what has gathered
// since the last Latch. Positions depend on state kept in the translator, so the mouse and finger
// tests call SetSizes, and for full screen also SetPlacement, before the first event. Apply's
// return value is a separate matter: it tells the main loop whether to end.
SDL_Event KeyDown(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// The default `which` of 0 stands for a real mouse; SDL_TOUCH_MOUSEID there marks a mouse event
// that SDL made up from a touch.
SDL_Event MouseDown(int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = x;
    e.button.y = y;
    e.button.button = button;
    e.button.which = which;
    return e;
}

TEST(InputTranslator, KeysMapToEngineKeys) {
    struct Case {
        SDL_Keycode sym;
        Key key;
    };
    // The mapping is many to one: both Enter keys give Return, and Android's back button gives
    // Escape. Keys without a counterpart must give Unknown, which Apply then drops.
    const Case cases[] = {
        {SDLK_LEFT, Key::Left},
        {SDLK_RIGHT, Key::Right},
        {SDLK_UP, Key::Up},
        {SDLK_DOWN, Key::Down},
        {SDLK_SPACE, Key::Space},
        {SDLK_RETURN, Key::Return},
        {SDLK_KP_ENTER, Key::Return},
        {SDLK_ESCAPE, Key::Escape},
        {SDLK_AC_BACK, Key::Escape},
        {SDLK_a, Key::A},
        {SDLK_z, Key::Z},
        {SDLK_0, Key::Num0},
        {SDLK_9, Key::Num9},
        {SDLK_KP_0, Key::Keypad0},
        {SDLK_KP_1, Key::Keypad1},
        {SDLK_KP_9, Key::Keypad9},
        {SDLK_F1, Key::F1},
        {SDLK_F12, Key::F12},
        {SDLK_LSHIFT, Key::LeftShift},
        {SDLK_RCTRL, Key::RightControl},
        {SDLK_BACKSPACE, Key::Backspace},
        {SDLK_TAB, Key::Tab},
        {SDLK_F13, Key::Unknown},
        {SDLK_CAPSLOCK, Key::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(InputTranslator::KeyFromSdl(c.sym), c.key) << SDL_GetKeyName(c.sym);
}

TEST(InputTranslator, KeyActsOncePerPress) {
    InputTranslator t;
    engine::InputQueue q;
    t.Apply(KeyDown(SDLK_LEFT), q);
    t.Apply(KeyDown(SDLK_LEFT, true), q);  // held: SDL repeats it
    t.Apply(KeyDown(SDLK_CAPSLOCK), q);    // not a game key
    t.Apply(KeyDown(SDLK_AC_BACK), q);
    // Four events leave two keys, in the order they were pressed. A repeat let through would show
    // up here as a second Left.
    EXPECT_EQ(q.Latch().keysDown, (std::vector<Key>{Key::Left, Key::Escape}));
}

TEST(InputTranslator, MouseIsCountedFromTheBottomLeftInPixels) {
    struct Case {
        const char* name;
        int windowW, windowH, pixelW, pixelH;
        int x, y;
        float wantX, wantY;
    };
    // The half is added before scaling, so a point means its centre: on the high density screen
    // (100 + 0.5) * 2 = 201 from the left, and 960 - 201 = 759 from the bottom. Adding it after
    // scaling would give 200.5.
    const Case cases[] = {
        {"top left point", 720, 960, 720, 960, 0, 0, 0.5f, 959.5f},
        {"bottom right point", 720, 960, 720, 960, 719, 959, 719.5f, 0.5f},
        {"high density screen", 360, 480, 720, 960, 100, 100, 201, 759},
    };
    for (const Case& c : cases) {
        InputTranslator t;
        t.SetSizes(c.windowW, c.windowH, c.pixelW, c.pixelH);
        engine::InputQueue q;
        t.Apply(MouseDown(c.x, c.y), q);
        engine::InputState s = q.Latch();
        EXPECT_TRUE(s.mouseButtonDown) << c.name;
        EXPECT_FLOAT_EQ(s.mousePosition.x, c.wantX) << c.name;
        EXPECT_FLOAT_EQ(s.mousePosition.y, c.wantY) << c.name;
    }
}

TEST(InputTranslator, OnlyThePrimaryButtonOfARealMouseClicks) {
    InputTranslator t;
    t.SetSizes(100, 100, 100, 100);
    engine::InputQueue q;
    t.Apply(MouseDown(10, 10, SDL_BUTTON_RIGHT), q);
    // The finger already arrives as a touch of its own, so counting this copy too would turn one
    // tap into two inputs.
    t.Apply(MouseDown(10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), q);  // a touch's copy
    EXPECT_FALSE(q.Latch().mouseButtonDown);
}

TEST(InputTranslator, MotionMovesTheMouseWithoutClicking) {
    InputTranslator t;
    t.SetSizes(100, 200, 100, 200);
    engine::InputQueue q;
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 30;
    e.motion.y = 50;
    t.Apply(e, q);
    engine::InputState s = q.Latch();
    EXPECT_FALSE(s.mouseButtonDown);
    EXPECT_FLOAT_EQ(s.mousePosition.x, 30.5f);
    // The flip uses the pixel height: 200 - (50 + 0.5) = 149.5.
    EXPECT_FLOAT_EQ(s.mousePosition.y, 149.5f);
}

TEST(InputTranslator, FingersBecomeTouchesInPixels) {
    InputTranslator t;
    // Window and pixel sizes differ on purpose: SDL gives fingers as fractions from 0 to 1, and
    // they must be multiplied by the pixel size. 0.25 * 720 = 180, where the window's width would
    // give 90.
    t.SetSizes(360, 480, 720, 960);
    engine::InputQueue q;
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 7;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.75f;  // from the top
    t.Apply(e, q);
    engine::InputState s = q.Latch();
    ASSERT_EQ(s.touchesBegan.size(), 1u);
    EXPECT_EQ(s.touchesBegan[0].fingerId, 7);
    EXPECT_FLOAT_EQ(s.touchesBegan[0].position.x, 180);
    // (1 - 0.75) * 960 = 240. No half is added, because a fraction is already an exact place and
    // not a pixel's index.
    EXPECT_FLOAT_EQ(s.touchesBegan[0].position.y, 240);
    EXPECT_FALSE(s.mouseButtonDown);
}

TEST(InputTranslator, FullScreenPositionsAreCountedOnTheGameAndTheBarsHitNothing) {
    InputTranslator t;
    t.SetSizes(1280, 1024, 1280, 1024);
    t.SetPlacement(platform::ScreenPlacement::Portrait(1280, 1024));  // 768 wide from x 256
    engine::InputQueue q;
    t.Apply(MouseDown(300, 100), q);
    engine::InputState s = q.Latch();
    EXPECT_TRUE(s.mouseButtonDown);
    // The bar's width comes off after the half is added: 300.5 - 256 = 44.5.
    EXPECT_FLOAT_EQ(s.mousePosition.x, 44.5f);
    EXPECT_FLOAT_EQ(s.mousePosition.y, 923.5f);

    // In a bar: no click, no touch; the pointer is off the game's screen.
    t.Apply(MouseDown(100, 100), q);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    // 0.95 * 1280 = 1216, beyond the game's right edge at 256 + 768 = 1024.
    finger.tfinger.x = 0.95f;
    finger.tfinger.y = 0.5f;
    t.Apply(finger, q);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.x = 1200;
    motion.motion.y = 10;
    t.Apply(motion, q);
    s = q.Latch();
    // The click at 300, 100 was taken by the earlier Latch, so a true here could only come from
    // the click in the bar.
    EXPECT_FALSE(s.mouseButtonDown);
    EXPECT_TRUE(s.touchesBegan.empty());
    // Motion in a bar still moves the pointer, and the position is not clamped: 1200.5 - 256 =
    // 944.5.
    EXPECT_GT(s.mousePosition.x, 768.0f);

    // A finger on the game counts from its bottom left.
    finger.tfinger.x = 0.5f;
    t.Apply(finger, q);
    s = q.Latch();
    ASSERT_EQ(s.touchesBegan.size(), 1u);
    // 0.5 * 1280 - 256 = 384, the middle of the 768 wide game.
    EXPECT_FLOAT_EQ(s.touchesBegan[0].position.x, 384.0f);
    EXPECT_FLOAT_EQ(s.touchesBegan[0].position.y, 512.0f);
}

TEST(InputTranslator, ClosingAndQuittingEndTheLoop) {
    InputTranslator t;
    engine::InputQueue q;
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_Event resized{};
    resized.type = SDL_WINDOWEVENT;
    resized.window.event = SDL_WINDOWEVENT_RESIZED;
    EXPECT_TRUE(t.Apply(quit, q));
    EXPECT_TRUE(t.Apply(close, q));
    // It has the same event type as the close above, so Apply must look at window.event and not at
    // the type alone.
    EXPECT_FALSE(t.Apply(resized, q));
    EXPECT_FALSE(t.Apply(KeyDown(SDLK_ESCAPE), q));  // Escape is the game's to handle
}

}  // namespace
