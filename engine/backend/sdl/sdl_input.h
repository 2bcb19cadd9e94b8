#pragma once
// SDL events as the engine's InputEvents: the left mouse button or the first finger down is the
// primary pointer, in the game's screen pixels; Escape and Android's back key are the back key;
// closing the window quits; minimising or losing focus pauses.
#include <SDL.h>

#include <vector>

#include "engine/input.h"

namespace eng::sdl {

class InputTranslator {
  public:
    explicit InputTranslator(Vec2 logicalSize) : logical_(logicalSize) {}
    // Mouse coordinates are taken as already logical: the renderer's logical size converts them
    // before the event is seen. Finger coordinates arrive as fractions of that same area.
    void translate(const SDL_Event& e, std::vector<InputEvent>& out);
    bool paused() const { return minimized_ || unfocused_ || background_; }

  private:
    void pauseChanged(bool wasPaused, std::vector<InputEvent>& out) const;

    Vec2 logical_;
    Vec2 last_{};
    bool mouseDown_ = false;
    bool fingerDown_ = false;
    SDL_FingerID finger_ = 0;
    bool backDown_ = false;
    bool minimized_ = false, unfocused_ = false, background_ = false;
};

}  // namespace eng::sdl
