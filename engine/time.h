#pragma once
#include <cstdint>

namespace eng {

// Frame timing, as the game reads it. Owned by the Engine, advanced once per frame.
struct TimeState {
    double time = 0;               // game time since start (scaled)
    double unscaledTime = 0;       // real time since start
    float deltaTime = 0;           // this frame, scaled by timeScale
    float unscaledDeltaTime = 0;   // this frame, real
    float fixedDeltaTime = 0.02f;  // the fixed simulation step
    float timeScale = 1;
    float maximumDeltaTime = 0.3333f;  // a long stall counts as at most this much game time
    uint64_t frameCount = 0;
    int targetFrameRate = 60;
};

}  // namespace eng
