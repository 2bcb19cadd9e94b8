#include "engine/backend/sdl/mixer.h"

#include <algorithm>
#include <cmath>

namespace eng::sdl {

namespace {
constexpr float kGlideSeconds = 0.005f;  // volume changes and stops fade over 5 ms

float safeVolume(float v) {
    return std::isfinite(v) ? std::clamp(v, 0.0f, 4.0f) : 0.0f;
}
}  // namespace

Mixer::Samples Mixer::samplesOf(const AudioClip* clip) {
    // The device thread may still be playing when the engine (and its clips) is gone, so voices
    // play a copy, made once per clip. A different clip at a recycled address is copied anew.
    const std::vector<float>& made = clip->samples();
    Copy& c = copies_[clip];
    // (A comparison of the samples is cheap next to a play: a memcmp of at most a few MB.)
    if (!c.samples || c.name != clip->name || *c.samples != made) {
        c.name = clip->name;
        c.samples = std::make_shared<const std::vector<float>>(made);
    }
    return c.samples;
}

void Mixer::submit(const std::vector<AudioCommand>& commands) {
    // Samples first, outside the lock: synthesis of a long clip must not hold up the device.
    std::vector<Samples> made(commands.size());
    for (size_t i = 0; i < commands.size(); ++i)
        if (commands[i].kind == AudioCommand::Play && commands[i].clip) made[i] = samplesOf(commands[i].clip);
    std::lock_guard lock(m_);
    for (size_t i = 0; i < commands.size(); ++i) {
        const AudioCommand& c = commands[i];
        auto it =
            std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == c.voice; });
        switch (c.kind) {
            case AudioCommand::Play: {
                if (!made[i] || made[i]->empty()) break;
                Voice v{c.voice, std::move(made[i])};
                v.step = static_cast<double>(c.clip->sampleRate) / rate_;
                v.gain = v.target = safeVolume(c.volume);
                v.loop = c.loop;
                if (it != voices_.end())
                    *it = std::move(v);  // the same voice again: start over
                else
                    voices_.push_back(std::move(v));
                break;
            }
            case AudioCommand::Stop:
                if (it != voices_.end()) {
                    it->target = 0;
                    it->stopping = true;
                }
                break;
            case AudioCommand::SetVolume:
                if (it != voices_.end() && !it->stopping) it->target = safeVolume(c.volume);
                break;
        }
    }
}

void Mixer::mix(float* out, int frames, int channels) {
    if (frames <= 0 || channels <= 0) return;
    scratch_.assign(static_cast<size_t>(frames), 0.0f);
    const float glide = 1.0f / (kGlideSeconds * rate_);
    {
        std::lock_guard lock(m_);
        for (auto& v : voices_) {
            const std::vector<float>& s = *v.samples;
            const size_t n = s.size();
            for (int i = 0; i < frames; ++i) {
                if (v.pos >= static_cast<double>(n)) {
                    if (!v.loop) break;
                    v.pos = std::fmod(v.pos, static_cast<double>(n));
                }
                const size_t k = static_cast<size_t>(v.pos);
                const float frac = static_cast<float>(v.pos - static_cast<double>(k));
                // The sample after the last one of a loop is its first.
                const float next = k + 1 < n ? s[k + 1] : (v.loop ? s[0] : s[k]);
                scratch_[static_cast<size_t>(i)] += (s[k] + (next - s[k]) * frac) * v.gain;
                if (v.gain != v.target) {
                    v.gain = v.gain < v.target ? std::min(v.target, v.gain + glide)
                                               : std::max(v.target, v.gain - glide);
                } else if (v.stopping) {
                    break;
                }
                v.pos += v.step;
            }
        }
        std::erase_if(voices_, [](const Voice& v) {
            return (v.stopping && v.gain <= 0) ||
                   (!v.loop && v.pos >= static_cast<double>(v.samples->size()));
        });
    }
    for (int i = 0; i < frames; ++i) {
        const float x = std::clamp(scratch_[static_cast<size_t>(i)], -1.0f, 1.0f);
        for (int ch = 0; ch < channels; ++ch) out[i * channels + ch] = x;
    }
}

size_t Mixer::voices() const {
    std::lock_guard lock(m_);
    return voices_.size();
}

}  // namespace eng::sdl
