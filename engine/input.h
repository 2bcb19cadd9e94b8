#pragma once
#include <vector>

#include "engine/math.h"

namespace eng {

// What a backend reports, in screen pixels with the origin at the top left.
struct InputEvent {
    enum Kind { PointerDown, PointerMove, PointerUp, BackDown, BackUp, Quit, Pause, Resume } kind;
    Vec2 pos{};
};

// The primary pointer and the back key as seen during one frame.
struct InputState {
    bool pointerDown = false;  // pressed this frame
    bool pointerHeld = false;  // held (including the frame it was pressed)
    bool pointerUp = false;    // released this frame
    Vec2 pointerPosition{};    // screen pixels, origin top left
    bool backDown = false;
    bool backHeld = false;
    bool backUp = false;  // released this frame
};

// Handed to OnPointerDown / OnPointerDrag / OnPointerUp.
struct PointerEvent {
    Vec2 screen;  // screen pixels, origin top left
    Vec2 world;   // through the camera the press was routed by (screen if none)
    class Camera* camera = nullptr;
};

}  // namespace eng
