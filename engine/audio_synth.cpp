// Sound definitions turned into samples: tones, noise, sweeps and melodies under an ADSR envelope,
// or WAV files made for this game. Made once, on first use, from whichever thread asks first.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "engine/assets.h"
#include "engine/content_file.h"
#include "engine/wav.h"

namespace eng {

namespace {

// Builds a clip's mono float samples, either by synthesis or from WAV bytes. AudioClip::samples()
// drives the work: a File clip goes through readFile, decodeWav and resampleLinear, while other
// waves go through renderTone and then filter. Layers are mixed on top last, each taken from its
// own clip's samples(). Envelope and Noise supply the loudness curve and the random source that
// renderTone combines with waveAt. AudioClip::length() works from the definition where it can, and
// renders samples only for File clips.
constexpr int kMinRate = 8000;
constexpr int kMaxRate = 192000;

// The rate serves as divisor and multiplier below, so samples() and the File branch of length()
// test it before using it. Both bounds are accepted.
bool rateOk(int rate) {
    return rate >= kMinRate && rate <= kMaxRate;
}

// Bounds a duration before it is turned into a sample count: an infinite one becomes
// kMaxClipSeconds.
float clampSeconds(float s) {
    if (!(s > 0)) return 0;  // also NaN
    return std::min(s, kMaxClipSeconds);
}

// Attack, decay and release fit inside the note: when they add up to more than its length they
// are shortened in proportion, so a short blip still starts and ends at zero (no click).
struct Envelope {
    float attack, decay, sustain, release, length;

    // A time that is negative or not finite counts as 0, while a sustain that is not finite counts
    // as full level.
    Envelope(const AudioClip& c, float len) : length(len) {
        attack = std::max(0.0f, std::isfinite(c.attack) ? c.attack : 0);
        decay = std::max(0.0f, std::isfinite(c.decay) ? c.decay : 0);
        release = std::max(0.0f, std::isfinite(c.release) ? c.release : 0);
        sustain = std::clamp(std::isfinite(c.sustain) ? c.sustain : 1.0f, 0.0f, 1.0f);
        const float sum = attack + decay + release;
        // With a 0.1 s note, attack 0.1, decay 0.05 and release 0.05 the sum is 0.2, so k is 0.5
        // and the stages become 0.05, 0.025 and 0.025.
        if (sum > len && sum > 0) {
            const float k = len / sum;
            attack *= k;
            decay *= k;
            release *= k;
        }
    }

    // Attack, decay and sustain, as if the note were held on.
    float held(float t) const {
        // For t from 0 up, a zero attack or decay makes its test fail, so neither division sees a
        // zero divisor.
        if (t < attack) return t / attack;
        if (t < attack + decay) return 1 - (1 - sustain) * (t - attack) / decay;
        return sustain;
    }

    // The release fades from whatever level held() had reached when it began, so there is no jump
    // even if attack or decay was still running. With length 1, release 0.2 and sustain 0.7, t =
    // 0.9 is halfway down and gives 0.35.
    float level(float t) const {
        const float releaseStart = length - release;
        if (release > 0 && t > releaseStart)
            return std::max(0.0f, held(releaseStart) * (1 - (t - releaseStart) / release));
        return held(t);
    }
};

// Deterministic white noise: the same definition always sounds (and tests) the same.
struct Noise {
    // The seed must not be zero: the shifts and xors in next() would map zero to itself and the
    // output would stay constant.
    uint32_t state = 0x9E3779B9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        // Dividing the 32-bit state by 2^31 gives 0..2, and subtracting 1 centres it on zero.
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

// Phase is counted in cycles, not radians, and only its fraction matters: 2.25 is a quarter of the
// way through a cycle. Noise ignores the phase and advances the shared generator instead.
float waveAt(AudioClip::Wave w, double phase, Noise& noise) {
    const double p = phase - std::floor(phase);
    switch (w) {
        case AudioClip::Wave::Sine:
            return static_cast<float>(std::sin(2 * std::numbers::pi * p));
        case AudioClip::Wave::Square:
            return p < 0.5 ? 1.0f : -1.0f;
        case AudioClip::Wave::Saw:
            return static_cast<float>(2 * p - 1);
        case AudioClip::Wave::Triangle:
            // Rises from -1 at p = 0 to 1 at p = 0.5 and falls back, so 0.25 gives 0.
            return static_cast<float>(1 - 4 * std::abs(p - 0.5));
        case AudioClip::Wave::Noise:
            return noise.next();
        case AudioClip::Wave::File:
        case AudioClip::Wave::Mix:
            break;
    }
    return 0;
}

// One note: `seconds` long, frequency moving linearly from f0 to f1, appended to `out`.
// A note without a frequency is a rest; noise needs none, except as a melody's rest.
void renderTone(const AudioClip& c, float f0, float f1, float seconds, bool inMelody, Noise& noise,
                std::vector<float>& out) {
    const int rate = c.sampleRate;
    // 0.2 s at 44100 Hz gives 8820 samples.
    const size_t n = static_cast<size_t>(std::lround(static_cast<double>(seconds) * rate));
    const Envelope env(c, seconds);
    const float volume = std::isfinite(c.volume) ? std::clamp(c.volume, 0.0f, 1.0f) : 0;
    // The negated test also treats a NaN frequency as a rest. A rest still writes its zeros, which
    // keeps the following notes in time.
    const bool rest = !(f0 > 0) && (inMelody || c.wave != AudioClip::Wave::Noise);
    double phase = 0;
    out.reserve(out.size() + n);
    for (size_t i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(rate);
        if (rest) {
            out.push_back(0);
            continue;
        }
        // A sweep from 400 to 800 Hz has reached 600 Hz halfway through the note.
        float f = f1 > 0 && seconds > 0 ? f0 + (f1 - f0) * (t / seconds) : f0;
        if (c.vibratoRate > 0 && c.vibratoDepth > 0)
            f *= 1 + c.vibratoDepth * static_cast<float>(std::sin(2 * std::numbers::pi * c.vibratoRate * t));
        out.push_back(std::clamp(volume * env.level(t) * waveAt(c.wave, phase, noise), -1.0f, 1.0f));
        // Phase is accumulated sample by sample instead of computed as f * t, so a sweep or
        // vibrato changes the pitch without making the waveform jump. It advances after the write,
        // so each note starts at phase 0.
        phase += static_cast<double>(f) / rate;
    }
}

// One-pole filters over a finished tone: a low pass turns noise into a rumble or a scrape, a high
// pass thins it into a hiss.
void filter(const AudioClip& c, std::vector<float>& s) {
    const float dt = 1.0f / static_cast<float>(c.sampleRate);
    if (c.lowpass > 0) {
        // At 44100 Hz a 1000 Hz low pass gives a of about 0.125: each output moves an eighth of
        // the way towards its input.
        const float rc = 1.0f / (2 * std::numbers::pi_v<float> * c.lowpass), a = dt / (rc + dt);
        float y = 0;
        for (float& v : s) v = y += a * (v - y);
    }
    if (c.highpass > 0) {
        const float rc = 1.0f / (2 * std::numbers::pi_v<float> * c.highpass), a = rc / (rc + dt);
        // Starting prev at the first sample makes the first output 0, so a tone that begins away
        // from zero adds no step. The empty test guards front().
        float y = 0, prev = s.empty() ? 0 : s.front();
        for (float& v : s) {
            const float x = v;
            y = a * (y + x - prev);
            prev = x;
            v = y;
        }
    }
}

// Leaves `out` at the clip's own sample rate, or empty on failure. The steps run left to right and
// stop at the first that fails.
void readFile(const AudioClip& c, std::vector<float>& out) {
    std::string path, error;
    std::vector<uint8_t> bytes;
    if (resolveContentFile(c.contentDir, c.file, path, error) && readFileBytes(path, bytes, error) &&
        decodeWav(bytes.data(), bytes.size(), c.sampleRate, out, error)) {
        return;
    }
    // Silence rather than a crash; the content linter reports the file properly.
    out.clear();
    std::fprintf(stderr, "sound %s: %s\n", c.name.c_str(), error.c_str());
}

}  // namespace

float AudioClip::length() const {
    // The length of a file is known only after decoding, so this call may read the file and fill
    // the sample cache.
    if (wave == Wave::File) return rateOk(sampleRate) ? static_cast<float>(samples().size()) / sampleRate : 0;
    float longest = 0;
    // Recurses through the layers, as samples() does, so a clip must never reach itself through
    // them. A 0.5 s layer delayed by 0.3 s ends at 0.8 s and outlasts a 0.2 s tone of the clip's
    // own.
    for (const Layer& l : layers)
        if (l.clip) longest = std::max(longest, l.delay + l.clip->length());
    if (wave == Wave::Mix) return std::min(longest, kMaxClipSeconds);
    if (!layers.empty()) {
        float own = 0;
        if (!notes.empty())
            for (const auto& n : notes) own += clampSeconds(n.duration);
        else
            own = clampSeconds(duration);
        return std::min(std::max(own, longest), kMaxClipSeconds);
    }
    if (!notes.empty()) {
        float sum = 0;
        for (const auto& n : notes) sum += clampSeconds(n.duration);
        return std::min(sum, kMaxClipSeconds);
    }
    return clampSeconds(duration);
}

const std::vector<float>& AudioClip::samples() const {
    // Concurrent callers wait here until the first has finished, and the vector is not changed
    // afterwards, so the returned reference can be read without a lock. Fields must be set before
    // the first call, since later edits have no effect. A failure that returns normally is final
    // and leaves the clip empty; an exception lets the next call retry, hence the clear() first.
    std::call_once(made_, [this] {
        samples_.clear();
        if (!rateOk(sampleRate)) {
            std::fprintf(stderr, "sound %s: sample rate %d is outside %d..%d\n", name.c_str(), sampleRate,
                         kMinRate, kMaxRate);
            return;
        }
        if (wave == Wave::File) {
            readFile(*this, samples_);
            fileLength_ = static_cast<float>(samples_.size()) / sampleRate;
            return;
        }
        // One generator serves the whole melody, so successive noise notes continue the sequence
        // instead of repeating the same burst.
        Noise noise;
        if (wave != Wave::Mix) {
            if (notes.empty()) {
                renderTone(*this, frequency, frequencyEnd, clampSeconds(duration), false, noise, samples_);
            } else {
                float total = 0;
                for (const auto& n : notes) {
                    // The note that would cross kMaxClipSeconds is cut to the time left.
                    const float d = std::min(clampSeconds(n.duration), kMaxClipSeconds - total);
                    if (d <= 0) break;
                    renderTone(*this, n.frequency, 0, d, true, noise, samples_);
                    total += d;
                }
            }
            // Filters the joined melody in one pass, so filter state carries over note boundaries.
            // It runs before the mix because layers arrive already shaped by their own filters.
            filter(*this, samples_);
        }
        for (const Layer& l : layers) {
            // Mixing adds sample to sample without resampling, so a layer at another rate is left
            // out.
            if (!l.clip || l.clip->sampleRate != sampleRate) continue;
            const std::vector<float>& in = l.clip->samples();
            // A delay of 0.5 s at 44100 Hz starts at index 22050. A delay that rounds to a
            // negative index wraps to a huge one and is dropped by the cap test.
            const size_t at = static_cast<size_t>(std::lround(static_cast<double>(l.delay) * sampleRate));
            const size_t cap = static_cast<size_t>(kMaxClipSeconds * sampleRate);
            if (at >= cap) continue;
            const size_t end = std::min(cap, at + in.size());
            // Grows the clip when a layer ends later, filling any gap before it with silence.
            if (samples_.size() < end) samples_.resize(end, 0.0f);
            // Clamping happens after each layer, so order matters once the sum clips: 0.8 + 0.5 -
            // 0.5 ends at 0.5, not 0.8.
            for (size_t i = at; i < end; ++i)
                samples_[i] = std::clamp(samples_[i] + l.gain * in[i - at], -1.0f, 1.0f);
        }
    });
    return samples_;
}

// ---- WAV ----

namespace {

// Assembling from bytes works at any alignment and host byte order. The top byte is widened to
// unsigned first so that its shift cannot reach an int's sign bit.
uint32_t le32(const uint8_t* p) {
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t le16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

}  // namespace

// Returns the input unchanged when the rates match or one is not positive.
std::vector<float> resampleLinear(const std::vector<float>& in, int fromRate, int toRate) {
    if (fromRate == toRate || in.empty() || fromRate <= 0 || toRate <= 0) return in;
    const double step = static_cast<double>(fromRate) / toRate;
    // Counts the output positions that do not pass the last input sample: 3 samples from 22050 to
    // 44100 Hz have step 0.5 and give 5 outputs, at 0, 0.5, 1, 1.5 and 2.
    const size_t n = static_cast<size_t>(std::floor((in.size() - 1) / step)) + 1;
    std::vector<float> out(n);
    for (size_t i = 0; i < n; ++i) {
        const double pos = i * step;
        const size_t k = static_cast<size_t>(pos);
        const float frac = static_cast<float>(pos - k);
        const float a = in[k];
        const float b = k + 1 < in.size() ? in[k + 1] : a;
        out[i] = a + (b - a) * frac;
    }
    return out;
}

// On failure returns false with `error` set and `out` empty; `out` is filled only as the last
// step.
bool decodeWav(const uint8_t* data, size_t size, int targetRate, std::vector<float>& out,
               std::string& error) {
    out.clear();
    if (size < 12 || std::memcmp(data, "RIFF", 4) != 0 || std::memcmp(data + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    const uint8_t* pcm = nullptr;
    size_t pcmSize = 0;
    bool haveFmt = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        const size_t len = le32(chunk + 4);
        // The loop condition guarantees 8 header bytes, so this subtraction cannot wrap.
        const size_t avail = size - pos - 8;
        const uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (len < 16 || len > avail) {
                error = "damaged fmt chunk";
                return false;
            }
            format = le16(body);
            channels = le16(body + 2);
            rate = le32(body + 4);
            blockAlign = le16(body + 12);
            bits = le16(body + 14);
            if (format == 0xFFFE) {  // extensible: the real format is the first word of the sub-format
                if (len < 26) {
                    error = "damaged extensible fmt chunk";
                    return false;
                }
                format = le16(body + 24);
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The scan ends at the data chunk, so fmt must come before it.
            pcm = body;
            pcmSize = std::min(len, avail);  // a truncated file keeps what it has
            break;
        }
        // Stops before pos could move past the end. Otherwise a 5-byte chunk advances pos by 8 + 5
        // + 1 = 14.
        if (len > avail) break;
        pos += 8 + len + (len & 1);  // chunks are padded to an even size
    }
    if (!haveFmt) {
        error = "no fmt chunk";
        return false;
    }
    if (!pcm) {
        error = "no data chunk";
        return false;
    }
    const bool isFloat = format == 3;
    if (format != 1 && !isFloat) {
        error = "compressed WAV (format " + std::to_string(format) + ") is not supported";
        return false;
    }
    if ((!isFloat && bits != 8 && bits != 16 && bits != 24 && bits != 32) ||
        (isFloat && bits != 32 && bits != 64)) {
        error = std::to_string(bits) + "-bit " + (isFloat ? "float" : "PCM") + " samples are not supported";
        return false;
    }
    // The upper limit also keeps the later cast of rate to int in range.
    if (channels == 0 || rate == 0 || rate > 1000000) {
        error = "bad channel count or sample rate";
        return false;
    }
    const size_t bytesPer = bits / 8;
    const size_t frameBytes = bytesPer * channels;
    // Zero is accepted as tightly packed. A smaller value than one frame would let the channel
    // reads run beyond the frame, and at the end beyond the data.
    if (blockAlign != 0 && blockAlign < frameBytes) {
        error = "bad block alignment";
        return false;
    }
    const size_t stride = blockAlign ? blockAlign : frameBytes;
    // Integer division drops an incomplete last frame. For 16-bit stereo with a stride of 4, 10
    // bytes give 2 frames.
    const size_t frames = pcmSize / stride;
    // Checked before the sample buffer is allocated.
    if (frames > static_cast<size_t>(kMaxClipSeconds * rate)) {
        error = "longer than " + std::to_string(static_cast<int>(kMaxClipSeconds)) + " s";
        return false;
    }
    // Scales each supported format to -1..1. 8-bit samples are unsigned around 128, and float
    // samples that are not finite become silence.
    auto sampleAt = [&](const uint8_t* p) -> float {
        switch (bits) {
            case 8:
                return (static_cast<int>(p[0]) - 128) / 128.0f;
            case 16:
                return static_cast<int16_t>(le16(p)) / 32768.0f;
            case 24: {
                int32_t v = p[0] | p[1] << 8 | p[2] << 16;
                // Extends the sign of a 24-bit value: 0xFFFFFF becomes -1.
                if (v & 0x800000) v -= 0x1000000;
                return static_cast<float>(v) / 8388608.0f;
            }
            case 32:
                if (isFloat) {
                    float f;
                    std::memcpy(&f, p, 4);
                    return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
                }
                return static_cast<float>(static_cast<int32_t>(le32(p)) / 2147483648.0);
            case 64: {
                double d;
                std::memcpy(&d, p, 8);
                return std::isfinite(d) ? static_cast<float>(std::clamp(d, -1.0, 1.0)) : 0.0f;
            }
        }
        return 0;
    };
    std::vector<float> mono(frames);
    for (size_t i = 0; i < frames; ++i) {
        const uint8_t* f = pcm + i * stride;
        float sum = 0;
        for (size_t ch = 0; ch < channels; ++ch) sum += sampleAt(f + ch * bytesPer);
        // Averaging instead of summing keeps the mono result within -1..1.
        mono[i] = sum / channels;
    }
    out = resampleLinear(mono, static_cast<int>(rate), targetRate);
    return true;
}

}  // namespace eng
