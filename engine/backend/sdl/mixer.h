#pragma once
// Mixes the engine's voices for the audio device. The main thread submits Play/Stop/SetVolume; the
// device's thread calls mix(). Both sides take the same mutex, held only for a buffer's worth of
// additions, so neither waits long.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/backend.h"

namespace eng::sdl {

class Mixer {
  public:
    explicit Mixer(int deviceRate) : rate_(deviceRate > 0 ? deviceRate : 44100) {}

    // Main thread. Makes the clips' samples here, so a first play never synthesizes (or reads a
    // file) on the audio thread.
    void submit(const std::vector<AudioCommand>& commands);
    // Audio thread: `frames` frames of `channels` interleaved floats, the same mono mix on every
    // channel.
    void mix(float* out, int frames, int channels);

    size_t voices() const;
    int rate() const { return rate_; }

  private:
    using Samples = std::shared_ptr<const std::vector<float>>;
    Samples samplesOf(const AudioClip* clip);

    struct Voice {
        uint64_t id;
        Samples samples;  // its own reference: a voice outlives the engine's clips at shutdown
        double pos = 0;
        double step = 1;   // clip samples per device frame
        float gain = 0;    // now
        float target = 0;  // where the gain is heading (volume changes glide, no clicks)
        bool loop = false;
        bool stopping = false;
    };
    struct Copy {
        std::string name;
        Samples samples;
    };
    std::unordered_map<const AudioClip*, Copy> copies_;  // main thread only
    mutable std::mutex m_;
    std::vector<Voice> voices_;
    std::vector<float> scratch_;
    int rate_;
};

}  // namespace eng::sdl
