/*
 * Turns each SDL event into zero or more InputEvents appended to the caller's vector, folding
 * mouse and touch into one pointer. Flags for the held button, finger and back key decide what
 * gets through, so a press from one device blocks presses from the other until it ends. Three more
 * flags combine into paused(), which translate compares before and after handling the event. This
 * state carries over between calls, so events must be passed in the order they arrived.
 */
#include "engine/backend/sdl/sdl_input.h"

namespace eng::sdl {

// Compares the combined state, so overlapping causes report once: minimising and then losing focus
// gives one Pause, and Resume comes only when the last of the flags clears.
void InputTranslator::pauseChanged(bool wasPaused, std::vector<InputEvent>& out) const {
    if (paused() != wasPaused) out.push_back({paused() ? InputEvent::Pause : InputEvent::Resume, {}});
}

void InputTranslator::translate(const SDL_Event& e, std::vector<InputEvent>& out) {
    const bool wasPaused = paused();
    // Entries before this index were already in the caller's vector and must not affect last_
    // below.
    const size_t first = out.size();
    switch (e.type) {
        case SDL_QUIT:
            out.push_back({InputEvent::Quit, {}});
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive again as mouse events; the finger events below already count them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerDown_)
                break;
            mouseDown_ = true;
            out.push_back(
                {InputEvent::PointerDown, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}});
            break;
        case SDL_MOUSEBUTTONUP:
            // A release counts only if its press did. This also drops the real release that
            // arrives after a focus loss has already ended the press.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_)
                break;
            mouseDown_ = false;
            out.push_back(
                {InputEvent::PointerUp, {static_cast<float>(e.button.x), static_cast<float>(e.button.y)}});
            break;
        case SDL_MOUSEMOTION:
            // Moves pass with no button held, so hovering works.
            if (e.motion.which == SDL_TOUCH_MOUSEID || fingerDown_) break;
            out.push_back(
                {InputEvent::PointerMove, {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)}});
            break;
        case SDL_FINGERDOWN:
            if (fingerDown_ || mouseDown_) break;  // only the first touch is the pointer
            fingerDown_ = true;
            finger_ = e.tfinger.fingerId;
            // Fractions become game pixels: x = 0.5 on a logical width of 1280 gives 640.
            out.push_back({InputEvent::PointerDown, {e.tfinger.x * logical_.x, e.tfinger.y * logical_.y}});
            break;
        case SDL_FINGERMOTION:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
            out.push_back({InputEvent::PointerMove, {e.tfinger.x * logical_.x, e.tfinger.y * logical_.y}});
            break;
        case SDL_FINGERUP:
            if (!fingerDown_ || e.tfinger.fingerId != finger_) break;
            fingerDown_ = false;
            out.push_back({InputEvent::PointerUp, {e.tfinger.x * logical_.x, e.tfinger.y * logical_.y}});
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) break;
            // Both keys share one flag, so pressing the second while the first is held adds
            // nothing, and the first release of either sends BackUp.
            if (e.key.repeat || backDown_) break;
            backDown_ = true;
            out.push_back({InputEvent::BackDown, {}});
            break;
        case SDL_KEYUP:
            if (e.key.keysym.sym != SDLK_ESCAPE && e.key.keysym.sym != SDLK_AC_BACK) break;
            if (!backDown_) break;
            backDown_ = false;
            out.push_back({InputEvent::BackUp, {}});
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimized_ = true;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    minimized_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    unfocused_ = true;
                    // The release may happen in another window and never reach us: end the press
                    // here rather than leave a button held down forever.
                    if (mouseDown_ || fingerDown_) out.push_back({InputEvent::PointerUp, last_});
                    if (backDown_) out.push_back({InputEvent::BackUp, {}});
                    mouseDown_ = fingerDown_ = backDown_ = false;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    unfocused_ = false;
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            background_ = true;
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            background_ = false;
            break;
        default:
            break;
    }
    // Runs after the switch, so a focus loss releases at the last known position. Other kinds are
    // skipped because their empty position would overwrite it.
    for (size_t i = first; i < out.size(); ++i)
        if (out[i].kind == InputEvent::PointerDown || out[i].kind == InputEvent::PointerMove ||
            out[i].kind == InputEvent::PointerUp)
            last_ = out[i].pos;
    // Comes last so that on focus loss the releases precede Pause in the output.
    pauseChanged(wasPaused, out);
}

}  // namespace eng::sdl
