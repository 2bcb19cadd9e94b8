#include "engine/backend/headless/headless_backend.h"

namespace eng {

void HeadlessBackend::present(const DrawList& frame) {
    ++framesPresented;
    lastDrawCount = frame.drawCount();
}

void HeadlessBackend::audio(const std::vector<AudioCommand>& commands) {
    audioLog.insert(audioLog.end(), commands.begin(), commands.end());
    // Keep the log bounded on long runs.
    if (audioLog.size() > 100000) audioLog.erase(audioLog.begin(), audioLog.begin() + 50000);
}

}  // namespace eng
