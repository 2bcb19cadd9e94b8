#pragma once
// The headless backend: a virtual clock (a fixed step per frame for game and real time alike), no
// window, and recorders of what was drawn, played and vibrated. Tests and benchmarks run here.
#include <vector>

#include "engine/backend.h"

namespace eng {

class HeadlessBackend final : public Backend {
  public:
    explicit HeadlessBackend(Vec2 screen = {1280, 720}, double step = 1.0 / 60.0)
        : screen_(screen), step_(step) {}
    const char* name() const override { return "headless"; }
    void pollEvents(std::vector<InputEvent>&) override {}
    double frameDelta(int) override { return step_; }
    void present(const DrawList& frame) override;
    void audio(const std::vector<AudioCommand>& commands) override;
    void vibrate() override { ++vibrations; }
    Vec2 screenSize() const override { return screen_; }
    void setKeepAwake(bool on) override { keepAwake = on; }
    bool preparesPictures() const override { return false; }  // it draws nothing

    // Recorders.
    uint64_t framesPresented = 0;
    size_t lastDrawCount = 0;
    std::vector<AudioCommand> audioLog;
    int vibrations = 0;
    bool keepAwake = false;

  private:
    Vec2 screen_;
    double step_;
};

}  // namespace eng
