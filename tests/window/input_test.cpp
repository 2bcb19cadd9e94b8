// SDL events to the engine's input events.
#include <gtest/gtest.h>

#include <vector>

#include "engine/backend/sdl/sdl_input.h"

namespace {

using eng::InputEvent;

// Fields left unset stay zero, and `which` 0 stands for an ordinary mouse. The touch test passes
// SDL_TOUCH_MOUSEID instead, the id SDL puts on mouse events it makes up from touches.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, 0 to 1, so callers pass 0.5f for the
// middle rather than a pixel.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// A nonzero `repeat` marks the key-downs sent while a key stays held.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

// Window changes share one SDL type; what happened is in the `window.event` field.
SDL_Event window(Uint8 ev) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = ev;
    return e;
}

// The translator is the caller's, so what it remembers (a held press, a pause) carries from one
// event to the next. One event may add none, one or several entries to `out`.
std::vector<InputEvent> feed(eng::sdl::InputTranslator& t, const std::vector<SDL_Event>& events) {
    std::vector<InputEvent> out;
    for (const auto& e : events) t.translate(e, out);
    return out;
}

std::vector<InputEvent::Kind> kinds(const std::vector<InputEvent>& v) {
    std::vector<InputEvent::Kind> k;
    for (const auto& e : v) k.push_back(e.kind);
    return k;
}

TEST(Input, LeftMouseButtonIsThePointer) {
    eng::sdl::InputTranslator t({1280, 720});
    // The right button goes down before the left press and up after it, so a translator that
    // ignored the button number would give four events instead of two.
    const auto out =
        feed(t, {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20, SDL_BUTTON_RIGHT),
                 mouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), mouseButton(SDL_MOUSEBUTTONUP, 110, 210),
                 mouseButton(SDL_MOUSEBUTTONUP, 1, 1, SDL_BUTTON_RIGHT)});
    // ASSERT rather than EXPECT: the indexing below needs exactly this many events.
    ASSERT_EQ(kinds(out), (std::vector{InputEvent::PointerDown, InputEvent::PointerUp}));
    EXPECT_EQ(out[0].pos, (eng::Vec2{100, 200}));
    EXPECT_EQ(out[1].pos, (eng::Vec2{110, 210}));
}

TEST(Input, FirstFingerIsThePointerInScreenPixels) {
    eng::sdl::InputTranslator t({1280, 720});
    // The mouse press repeats the first finger's touch at the same spot, as SDL does for touches.
    // Were it counted, a second PointerDown would follow. Finger 6 also moves and lifts while
    // finger 5 is down, and must neither drag nor end the press.
    const auto out =
        feed(t, {finger(SDL_FINGERDOWN, 5, 0.5f, 0.25f),
                 finger(SDL_FINGERDOWN, 6, 0.9f, 0.9f),  // a second finger: ignored
                 mouseButton(SDL_MOUSEBUTTONDOWN, 640, 180, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                 finger(SDL_FINGERMOTION, 6, 0.1f, 0.1f), finger(SDL_FINGERMOTION, 5, 0.75f, 0.5f),
                 finger(SDL_FINGERUP, 6, 0.1f, 0.1f), finger(SDL_FINGERUP, 5, 1, 1)});
    ASSERT_EQ(kinds(out),
              (std::vector{InputEvent::PointerDown, InputEvent::PointerMove, InputEvent::PointerUp}));
    // Fractions times the 1280x720 screen: 0.5 and 0.25 give 640 and 180, 0.75 and 0.5 give 960
    // and 360, and 1 gives the full size.
    EXPECT_EQ(out[0].pos, (eng::Vec2{640, 180}));
    EXPECT_EQ(out[1].pos, (eng::Vec2{960, 360}));
    EXPECT_EQ(out[2].pos, (eng::Vec2{1280, 720}));
}

TEST(Input, EscapeAndAndroidBackAreTheBackKeyWithoutRepeats) {
    eng::sdl::InputTranslator t({1280, 720});
    const auto out =
        feed(t, {key(SDL_KEYDOWN, SDLK_ESCAPE), key(SDL_KEYDOWN, SDLK_ESCAPE, 1), key(SDL_KEYUP, SDLK_ESCAPE),
                 key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYDOWN, SDLK_AC_BACK), key(SDL_KEYUP, SDLK_AC_BACK)});
    EXPECT_EQ(kinds(out), (std::vector{InputEvent::BackDown, InputEvent::BackUp, InputEvent::BackDown,
                                       InputEvent::BackUp}));
}

TEST(Input, QuitPauseAndResume) {
    eng::sdl::InputTranslator t({1280, 720});
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // Minimising and losing focus overlap. Restoring the window ends only the first reason, so
    // Resume has to wait for the focus to return.
    const auto out = feed(t, {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_FOCUS_LOST),
                              window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_FOCUS_GAINED), quit});
    // One pause for both reasons, one resume once neither holds.
    EXPECT_EQ(kinds(out), (std::vector{InputEvent::Pause, InputEvent::Resume, InputEvent::Quit}));
}

TEST(Input, LosingFocusEndsAHeldPress) {
    eng::sdl::InputTranslator t({1280, 720});
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 30;
    move.motion.y = 40;
    const auto out = feed(t, {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), move, key(SDL_KEYDOWN, SDLK_ESCAPE),
                              window(SDL_WINDOWEVENT_FOCUS_LOST), mouseButton(SDL_MOUSEBUTTONUP, 50, 50)});
    // The held pointer and back key are released before Pause is reported. The real button-up at
    // 50, 50 comes after that and adds nothing, since the press has already ended.
    ASSERT_EQ(kinds(out), (std::vector{InputEvent::PointerDown, InputEvent::PointerMove, InputEvent::BackDown,
                                       InputEvent::PointerUp, InputEvent::BackUp, InputEvent::Pause}));
    EXPECT_EQ(out[3].pos, (eng::Vec2{30, 40}));  // where the pointer was last seen
}

}  // namespace
