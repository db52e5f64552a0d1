/*
 * Feeds the engine's input queue from SDL events, bringing mouse and touch positions into one
 * coordinate system on the way. A mouse position goes from window points to window pixels in
 * PixelOf, then through the placement to the game's screen; a touch skips the first step, because
 * SDL gives it as a fraction of the window. Sizes must be set before the placement, since SetSizes
 * resets it. Apply changes only the queue, and its answer concerns ending the program, not whether
 * the event was used.
 */
#include "platform/sdl/InputTranslator.h"

#include <SDL.h>

namespace platform {

using engine::Key;

void InputTranslator::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
    // Sizes of zero or less become 1, so PixelOf never divides by zero. An unknown pixel size
    // falls back to the window's size, which means a scale of 1.
    windowWidth_ = windowWidth > 0 ? windowWidth : 1;
    windowHeight_ = windowHeight > 0 ? windowHeight : 1;
    pixelWidth_ = pixelWidth > 0 ? pixelWidth : windowWidth_;
    pixelHeight_ = pixelHeight > 0 ? pixelHeight : windowHeight_;
    // Any earlier placement belonged to the old size. A caller that wants bars has to call
    // SetPlacement again after this.
    placement_ = ScreenPlacement::Whole(pixelWidth_, pixelHeight_);
}

// Half a point is added to aim at the middle of the point rather than its corner. In a window of
// 800 x 600 points with 1600 x 1200 pixels the scale is 2, so point (10, 20) becomes pixel (21,
// 41).
engine::Vec2 InputTranslator::PixelOf(float x, float y) const {
    const float sx = float(pixelWidth_) / float(windowWidth_);
    const float sy = float(pixelHeight_) / float(windowHeight_);
    return {(x + 0.5f) * sx, (y + 0.5f) * sy};
}

bool InputTranslator::Apply(const SDL_Event& event, engine::InputQueue& queue) const {
    switch (event.type) {
        case SDL_QUIT:
            return true;
        case SDL_WINDOWEVENT:
            // Keys held when the window loses the keyboard would never see their release.
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) queue.ReleaseKeys();
            return event.window.event == SDL_WINDOWEVENT_CLOSE;
        case SDL_KEYDOWN:
            // SDL's own repeats are not presses: the game repeats held keys itself, by frames.
            if (!event.key.repeat) queue.KeyDown(KeyFromSdl(event.key.keysym.sym));
            return false;
        case SDL_KEYUP:
            // Releases go through without a test, even for a key that focus loss has already
            // released.
            queue.KeyUp(KeyFromSdl(event.key.keysym.sym));
            return false;
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as touches; SDL's mouse copies of them are not clicks too.
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
                return false;
            // The bar test comes before the conversion because both take window pixels. With the
            // whole 1600 x 1200 window as the screen, pixel (21, 41) reaches the queue as (21,
            // 1159), counted from the bottom.
            if (const engine::Vec2 p = PixelOf(float(event.button.x), float(event.button.y));
                placement_.Contains(p.x, p.y)) {
                queue.MouseDown(placement_.ToScreen(p.x, p.y));
            }
            return false;
        case SDL_MOUSEMOTION: {
            if (event.motion.which == SDL_TOUCH_MOUSEID) return false;
            // Over a bar too: the pointer has left the game's buttons.
            const engine::Vec2 p = PixelOf(float(event.motion.x), float(event.motion.y));
            // In a bar the result lies outside the screen, for example at a negative x to its
            // left.
            queue.MouseMove(placement_.ToScreen(p.x, p.y));
            return false;
        }
        case SDL_FINGERDOWN: {
            // Fractions run from 0 to 1 across the window: (0.5, 0.25) of 1600 x 1200 pixels is
            // (800, 300). A fraction of 1 lands exactly on the far edge, which Contains accepts.
            const engine::Vec2 p{event.tfinger.x * float(pixelWidth_),
                                 event.tfinger.y * float(pixelHeight_)};
            if (placement_.Contains(p.x, p.y)) {
                queue.TouchBegan({int(event.tfinger.fingerId), placement_.ToScreen(p.x, p.y)});
            }
            return false;
        }
        default:
            return false;
    }
}

// Keycodes follow the keyboard layout, so a letter is the one the layout gives, not a fixed place
// on the keyboard. Keys without a counterpart here become Unknown.
Key InputTranslator::KeyFromSdl(std::int32_t keycode) {
    // Letters, digits and function keys are mapped by their distance from the first of the run:
    // SDLK_c is 2 past SDLK_a and gives Key::A + 2. This needs each run in engine::Key to be
    // unbroken and in the same order.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return Key(int(Key::A) + (keycode - SDLK_a));
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return Key(int(Key::Num0) + (keycode - SDLK_0));
    if (keycode >= SDLK_F1 && keycode <= SDLK_F12) return Key(int(Key::F1) + (keycode - SDLK_F1));
    switch (keycode) {
        case SDLK_LEFT:
            return Key::Left;
        case SDLK_RIGHT:
            return Key::Right;
        case SDLK_UP:
            return Key::Up;
        case SDLK_DOWN:
            return Key::Down;
        case SDLK_SPACE:
            return Key::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return Key::Return;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return Key::Escape;  // Android's back key
        case SDLK_BACKSPACE:
            return Key::Backspace;
        case SDLK_TAB:
            return Key::Tab;
        case SDLK_LSHIFT:
            return Key::LeftShift;
        case SDLK_RSHIFT:
            return Key::RightShift;
        case SDLK_LCTRL:
            return Key::LeftControl;
        case SDLK_RCTRL:
            return Key::RightControl;
        case SDLK_LALT:
            return Key::LeftAlt;
        case SDLK_RALT:
            return Key::RightAlt;
        case SDLK_COMMA:
            return Key::Comma;
        case SDLK_PERIOD:
            return Key::Period;
        case SDLK_SLASH:
            return Key::Slash;
        case SDLK_SEMICOLON:
            return Key::Semicolon;
        case SDLK_QUOTE:
            return Key::Apostrophe;
        case SDLK_LEFTBRACKET:
            return Key::LeftBracket;
        case SDLK_RIGHTBRACKET:
            return Key::RightBracket;
        case SDLK_BACKSLASH:
            return Key::Backslash;
        case SDLK_MINUS:
            return Key::Minus;
        case SDLK_EQUALS:
            return Key::Equals;
        case SDLK_BACKQUOTE:
            return Key::Grave;
        case SDLK_INSERT:
            return Key::Insert;
        case SDLK_DELETE:
            return Key::Delete;
        case SDLK_HOME:
            return Key::Home;
        case SDLK_END:
            return Key::End;
        case SDLK_PAGEUP:
            return Key::PageUp;
        case SDLK_PAGEDOWN:
            return Key::PageDown;
        // SDL numbers keypad 0 after keypad 9, so an offset from 0 as used for the digit row would
        // not work here.
        case SDLK_KP_0:
            return Key::Keypad0;
        case SDLK_KP_1:
            return Key::Keypad1;
        case SDLK_KP_2:
            return Key::Keypad2;
        case SDLK_KP_3:
            return Key::Keypad3;
        case SDLK_KP_4:
            return Key::Keypad4;
        case SDLK_KP_5:
            return Key::Keypad5;
        case SDLK_KP_6:
            return Key::Keypad6;
        case SDLK_KP_7:
            return Key::Keypad7;
        case SDLK_KP_8:
            return Key::Keypad8;
        case SDLK_KP_9:
            return Key::Keypad9;
        default:
            return Key::Unknown;
    }
}

}  // namespace platform
