// Sound definitions made into samples, and the WAV reader.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <numeric>
#include <thread>
#include <vector>

#include "engine/assets.h"
#include "engine/content_file.h"
#include "engine/wav.h"

namespace {

using eng::AudioClip;

// Upward zero crossings per second over [from, to) seconds of the clip.
double pitch(const std::vector<float>& s, int rate, double from, double to) {
    // The end is clamped to the clip, and the result is divided by the samples really covered. For
    // 0.1 to 0.4 s at 8000 Hz that is samples 800 to 3200, or 0.3 s, so one crossing more or less
    // moves the answer by about 3.3 Hz. The callers' tolerances have to leave room for that step.
    const size_t a = static_cast<size_t>(from * rate), b = std::min(s.size(), static_cast<size_t>(to * rate));
    int crossings = 0;
    for (size_t i = a + 1; i < b; ++i)
        if (s[i - 1] < 0 && s[i] >= 0) ++crossings;
    return crossings / (static_cast<double>(b - a) / rate);
}

// The bounds are sample indexes, not seconds as in pitch(). An end past the clip is cut back, and
// an empty range gives 0, so a "less than" check on it would pass without having looked at
// anything.
float peak(const std::vector<float>& s, size_t from, size_t to) {
    float p = 0;
    for (size_t i = from; i < std::min(to, s.size()); ++i) p = std::max(p, std::abs(s[i]));
    return p;
}

// Clips hold a once-flag and cannot be copied: made on the heap.
std::unique_ptr<AudioClip> tone(AudioClip::Wave w, float freq, float seconds) {
    // Fields not set here, the envelope among them, keep AudioClip's defaults. A test that changes
    // more fields does so before its first samples() call, since the buffer is made once and then
    // kept.
    auto c = std::make_unique<AudioClip>();
    c->name = "t";
    c->wave = w;
    c->frequency = freq;
    c->duration = seconds;
    c->sampleRate = 8000;
    c->volume = 0.5f;
    return c;
}

TEST(Synth, WavesHaveTheirPitchLengthAndLevel) {
    struct Case {
        AudioClip::Wave wave;
        float freq;
    };
    for (const Case& k : {Case{AudioClip::Wave::Sine, 440}, Case{AudioClip::Wave::Square, 200},
                          Case{AudioClip::Wave::Saw, 300}, Case{AudioClip::Wave::Triangle, 250}}) {
        SCOPED_TRACE(static_cast<int>(k.wave));
        const auto owned = tone(k.wave, k.freq, 0.5f);
        const AudioClip& c = *owned;
        const auto& s = c.samples();
        EXPECT_EQ(s.size(), 4000u);
        EXPECT_FLOAT_EQ(c.length(), 0.5f);
        EXPECT_NEAR(pitch(s, c.sampleRate, 0.1, 0.4), k.freq, k.freq * 0.03);
        // Sustain level (0.7) times volume (0.5) in the middle of the note.
        EXPECT_NEAR(peak(s, 1600, 2400), 0.35f, 0.02f);
    }
}

// A square wave sits at full level on both halves of its period, so peak() reads the envelope
// almost directly. At 8000 Hz the attack ends at sample 160, the decay at 320, and the release
// takes the last 400 of 1600 samples. At sample 1550 a straight release from 0.25 has 50 of 400
// samples left, about 0.03.
TEST(Synth, EnvelopeStartsAndEndsAtSilence) {
    const auto cOwned = tone(AudioClip::Wave::Square, 100, 0.2f);
    AudioClip& c = *cOwned;
    c.attack = 0.02f;
    c.decay = 0.02f;
    c.sustain = 0.5f;
    c.release = 0.05f;
    const auto& s = c.samples();
    EXPECT_LT(std::abs(s.front()), 0.01f);
    EXPECT_LT(std::abs(s.back()), 0.01f);
    EXPECT_NEAR(peak(s, 150, 170), 0.5f, 0.02f);    // the top of the attack, at full volume
    EXPECT_NEAR(peak(s, 600, 1000), 0.25f, 0.01f);  // sustained at half
    EXPECT_LT(peak(s, 1550, 1600), 0.05f);          // nearly released
}

// Attack and release ask for 0.2 s in a note of 0.05 s, which has 400 samples. The length must
// stay that of the note, both ends must still reach silence, and the middle must not be squeezed
// away to nothing.
TEST(Synth, EnvelopeLongerThanTheNoteIsSqueezedIntoIt) {
    const auto cOwned = tone(AudioClip::Wave::Square, 100, 0.05f);
    AudioClip& c = *cOwned;
    c.attack = 0.1f;
    c.release = 0.1f;
    const auto& s = c.samples();
    ASSERT_EQ(s.size(), 400u);
    EXPECT_LT(std::abs(s.front()), 0.01f);
    EXPECT_LT(std::abs(s.back()), 0.02f);
    EXPECT_GT(peak(s, 0, 400), 0.1f);  // still heard
}

// The frequency moves in a straight line over the one second, so the expected values are those at
// the middle of each window: 200 + 600 * 0.1 = 260 and 200 + 600 * 0.9 = 740. A window of 0.1 s
// resolves only steps of 10 Hz, hence the wide tolerances.
TEST(Synth, SweepRisesFromStartToEndFrequency) {
    const auto cOwned = tone(AudioClip::Wave::Sine, 200, 1.0f);
    AudioClip& c = *cOwned;
    c.frequencyEnd = 800;
    const auto& s = c.samples();
    EXPECT_NEAR(pitch(s, c.sampleRate, 0.05, 0.15), 260, 30);
    EXPECT_NEAR(pitch(s, c.sampleRate, 0.85, 0.95), 740, 40);
}

// Notes are pairs of frequency and seconds, and their sum, 1.0 s, gives the length although the
// clip's own duration is 0. Frequency 0 is a rest: it fills samples 2000 to 4000 and must be
// exactly zero, with no tail from the note before it.
TEST(Synth, MelodyPlaysItsNotesAndRestsInTurn) {
    const auto cOwned = tone(AudioClip::Wave::Sine, 0, 0);
    AudioClip& c = *cOwned;
    c.notes = {{300, 0.25f}, {0, 0.25f}, {600, 0.5f}};
    EXPECT_FLOAT_EQ(c.length(), 1.0f);
    const auto& s = c.samples();
    ASSERT_EQ(s.size(), 8000u);
    EXPECT_NEAR(pitch(s, c.sampleRate, 0.05, 0.2), 300, 15);
    EXPECT_FLOAT_EQ(peak(s, 2000, 4000), 0.0f);
    EXPECT_NEAR(pitch(s, c.sampleRate, 0.6, 0.9), 600, 20);
}

// Two separate clips are compared, so the noise may not depend on which clip was made first or on
// a generator that runs on between them.
TEST(Synth, NoiseIsBoundedAndTheSameEveryTime) {
    const auto a = tone(AudioClip::Wave::Noise, 0, 0.1f), b = tone(AudioClip::Wave::Noise, 0, 0.1f);
    EXPECT_EQ(a->samples(), b->samples());
    EXPECT_LE(peak(a->samples(), 0, 800), 0.5f);
    EXPECT_GT(peak(a->samples(), 200, 600), 0.2f);
}

// A negative or NaN duration and a sample rate of 0 each give an empty buffer. The huge clip is
// asked for its length only, which spares the test from filling a buffer of the maximum size.
TEST(Synth, DamagedNumbersGiveSilenceOrAClampedLengthNotACrash) {
    const auto negativeOwned = tone(AudioClip::Wave::Sine, 440, -3);
    AudioClip& negative = *negativeOwned;
    EXPECT_TRUE(negative.samples().empty());
    EXPECT_FLOAT_EQ(negative.length(), 0);
    const auto nanOwned = tone(AudioClip::Wave::Sine, 440, std::nanf(""));
    AudioClip& nan = *nanOwned;
    EXPECT_TRUE(nan.samples().empty());
    const auto badRateOwned = tone(AudioClip::Wave::Sine, 440, 1);
    AudioClip& badRate = *badRateOwned;
    badRate.sampleRate = 0;
    EXPECT_TRUE(badRate.samples().empty());
    const auto hugeOwned = tone(AudioClip::Wave::Sine, 440, 1e9f);
    AudioClip& huge = *hugeOwned;
    EXPECT_FLOAT_EQ(huge.length(), eng::kMaxClipSeconds);
}

// Each thread writes its own element of a vector sized beforehand, so the test needs no lock, and
// the results are read after every join. Equal addresses prove that one buffer was made, and 2 s
// at 8000 Hz gives its 16000 samples.
TEST(Synth, FirstUseFromManyThreadsMakesOneSampleBuffer) {
    const auto cOwned = tone(AudioClip::Wave::Saw, 220, 2.0f);
    const AudioClip& c = *cOwned;
    std::vector<const std::vector<float>*> seen(8);
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = &c.samples(); });
    for (auto& t : threads) t.join();
    for (auto* p : seen) {
        EXPECT_EQ(p, seen[0]);
        EXPECT_EQ(p->size(), 16000u);
    }
}

// ---- WAV files ----

struct WavSpec {
    // The cases below fill this struct by position, so the order of the fields matters. Format 1
    // is integer PCM and 3 is floating point.
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    bool extensible = false;
};

// WAV numbers are stored low byte first, whatever the byte order of the machine.
void put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(x & 0xFF);
    v.push_back(x >> 8);
}
void put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xFF);
}

// A WAV file of the given frames (each frame: one value per channel, -1..1).
std::vector<uint8_t> makeWav(const WavSpec& w, const std::vector<std::vector<double>>& frames) {
    // The samples are encoded before the header because the data chunk states its size ahead of
    // its content.
    std::vector<uint8_t> data;
    for (const auto& f : frames)
        for (double x : f) {
            if (w.format == 3 && w.bits == 32) {
                const float v = static_cast<float>(x);
                uint32_t u;
                std::memcpy(&u, &v, 4);
                put32(data, u);
            } else if (w.format == 3) {
                // The eight bytes of a double go out as two 32-bit halves, the low one first, to
                // keep the whole number little-endian.
                uint64_t u;
                std::memcpy(&u, &x, 8);
                put32(data, static_cast<uint32_t>(u));
                put32(data, static_cast<uint32_t>(u >> 32));
            } else if (w.bits == 8) {
                // Samples of 8 bits are unsigned around 128, so -1, 0 and 1 become 1, 128 and 255.
                // The wider integer formats below are signed.
                data.push_back(static_cast<uint8_t>(std::lround(x * 127 + 128)));
            } else {
                // Full scale is the largest positive value, 32767 for 16 bits. The 64-bit
                // arithmetic leaves room for the shift and product at 32 bits.
                const int64_t v = std::llround(x * ((1LL << (w.bits - 1)) - 1));
                for (int i = 0; i < w.bits / 8; ++i)
                    data.push_back(static_cast<uint8_t>((v >> (8 * i)) & 0xFF));
            }
        }
    std::vector<uint8_t> out = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    // An unrelated chunk first, odd-sized, to prove chunks are skipped with their padding.
    out.insert(out.end(), {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0});
    out.insert(out.end(), {'f', 'm', 't', ' '});
    // The extensible form adds 24 bytes to the plain 16: the extension's size field (2) and the 22
    // bytes it announces.
    put32(out, w.extensible ? 40 : 16);
    put16(out, w.extensible ? 0xFFFE : w.format);
    put16(out, w.channels);
    put32(out, w.rate);
    // Bytes per second, then bytes per frame: stereo at 16 bits and 8000 Hz gives 32000 and 4.
    put32(out, w.rate * w.channels * w.bits / 8);
    put16(out, static_cast<uint16_t>(w.channels * w.bits / 8));
    put16(out, w.bits);
    if (w.extensible) {
        put16(out, 22);
        put16(out, w.bits);
        put32(out, 0);
        // The real format code is in the first two bytes of the 16-byte subformat. The format
        // field above holds just the extensible marker, so a reader has to look here to learn
        // whether the samples are integers or floats.
        put16(out, w.format);
        out.insert(out.end(), 14, 0);
    }
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    // The RIFF size leaves out its own eight-byte header and is known once all the chunks are in
    // place, so it is patched in last.
    const uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riff, 4);
    return out;
}

TEST(Wav, SampleFormatsAndChannelsBecomeMono) {
    struct Case {
        const char* name;
        WavSpec spec;
        double tolerance;
    };
    // Each tolerance is wider than one step of its format: a step is about 0.008 at 8 bits and
    // 0.00003 at 16 bits.
    const Case cases[] = {
        {"pcm16", {1, 1, 8000, 16}, 1e-4},    {"pcm8", {1, 1, 8000, 8}, 0.02},
        {"pcm24", {1, 1, 8000, 24}, 1e-5},    {"pcm32", {1, 1, 8000, 32}, 1e-6},
        {"float32", {3, 1, 8000, 32}, 1e-6},  {"float64", {3, 1, 8000, 64}, 1e-6},
        {"stereo16", {1, 2, 8000, 16}, 1e-4}, {"extensible", {1, 2, 8000, 16, true}, 1e-4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::vector<double>> frames;
        for (int i = 0; i < 100; ++i) {
            const double x = std::sin(i * 0.1) * 0.8;
            // The second channel differs in sign and size, so taking one channel or adding both
            // without halving would fail. For x = 0.8 the frame is 0.8 and -0.4, and the expected
            // mono value is 0.2.
            frames.push_back(c.spec.channels == 1 ? std::vector<double>{x}
                                                  : std::vector<double>{x, -x * 0.5});
        }
        const auto bytes = makeWav(c.spec, frames);
        std::vector<float> out;
        std::string error;
        // The requested rate equals the file's, so nothing is resampled and the output can be
        // compared frame by frame.
        ASSERT_TRUE(eng::decodeWav(bytes.data(), bytes.size(), 8000, out, error)) << error;
        ASSERT_EQ(out.size(), 100u);
        for (int i = 0; i < 100; ++i) {
            const double want = c.spec.channels == 1 ? frames[i][0] : (frames[i][0] + frames[i][1]) / 2;
            ASSERT_NEAR(out[i], want, c.tolerance) << i;
        }
    }
}

TEST(Wav, ResampledToTheClipRate) {
    std::vector<std::vector<double>> frames;
    // 2205 frames at 22050 Hz last 0.1 s, about 4410 samples at 44100 Hz. The size check allows
    // for a few samples lost or gained at the end.
    for (int i = 0; i < 2205; ++i)
        frames.push_back({std::sin(2 * std::numbers::pi * 441 * i / 22050.0) * 0.5});
    const auto bytes = makeWav({1, 1, 22050, 16}, frames);
    std::vector<float> out;
    std::string error;
    ASSERT_TRUE(eng::decodeWav(bytes.data(), bytes.size(), 44100, out, error)) << error;
    EXPECT_NEAR(static_cast<double>(out.size()), 4409, 2);  // 0.1 s at the new rate
    EXPECT_NEAR(pitch(out, 44100, 0.0, 0.1), 441, 15);
}

TEST(Wav, DamagedFilesAreRefusedWithAReason) {
    const auto good = makeWav({}, {{0.1}, {0.2}, {0.3}, {0.4}});
    auto noRiff = good;
    noRiff[0] = 'X';
    auto compressed = makeWav({2, 1, 8000, 16}, {{0.1}});
    auto odd = makeWav({1, 1, 8000, 12}, {{0.1}});
    // 48 bytes are the RIFF header (12), the LIST chunk with its padding (12) and the plain fmt
    // chunk (24).
    const std::vector<uint8_t> noData(good.begin(), good.begin() + 48);  // header chunks, no data
    auto zeroChannels = good;
    // Byte 34 is the low byte of the channel count: 24 bytes before the fmt chunk, its 8-byte
    // header, then the 2-byte format code.
    zeroChannels[12 + 12 + 10] = 0;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "not a RIFF/WAVE"},         {"no riff", noRiff, "not a RIFF/WAVE"},
        {"compressed", compressed, "compressed"}, {"12-bit", odd, "not supported"},
        {"no data", noData, "no data chunk"},     {"zero channels", zeroChannels, "channel"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Filled beforehand, so the empty check proves that a refusal clears the output and leaves
        // no old samples in it.
        std::vector<float> out{1, 2, 3};
        std::string error;
        EXPECT_FALSE(eng::decodeWav(c.bytes.data(), c.bytes.size(), 8000, out, error));
        EXPECT_TRUE(out.empty());
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

TEST(Wav, TruncatedDataKeepsTheWholeFramesItHas) {
    const auto good = makeWav({1, 2, 8000, 16}, {{0.5, 0.5}, {0.25, 0.25}, {0.1, 0.1}});
    // Three stereo frames take 12 bytes and 7 remain: one whole frame and three bytes that must be
    // dropped. The data chunk still claims 12, so the reader has to go by the bytes present.
    const std::vector<uint8_t> cut(good.begin(), good.end() - 5);  // one and a quarter frames short
    std::vector<float> out;
    std::string error;
    ASSERT_TRUE(eng::decodeWav(cut.data(), cut.size(), 8000, out, error)) << error;
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0], 0.5f, 1e-3);
}

TEST(Wav, ClipFilesAreReadBelowTheContentFolderOnly) {
    // The process id keeps test programs running at the same time out of each other's folder.
    const auto dir = std::filesystem::temp_directory_path() / ("hh_synth_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "sounds");
    const auto bytes = makeWav({1, 1, 8000, 16}, std::vector<std::vector<double>>(800, {0.5}));
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // clip reads it.
    std::ofstream(dir / "sounds" / "knock.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));

    AudioClip ok;
    ok.name = "knock";
    ok.wave = AudioClip::Wave::File;
    ok.file = "sounds/knock.wav";
    ok.contentDir = dir.string();
    ok.sampleRate = 8000;
    EXPECT_FLOAT_EQ(ok.length(), 0.1f);
    EXPECT_NEAR(ok.samples()[400], 0.5f, 1e-3);

    for (const char* bad : {"../sounds/knock.wav", "sounds/../../x.wav", "/etc/passwd", "sounds\\..\\..\\x",
                            "", "sounds/missing.wav"}) {
        SCOPED_TRACE(bad);
        AudioClip c;
        c.name = "bad";
        c.wave = AudioClip::Wave::File;
        c.file = bad;
        // The content folder here is sounds itself, so "../sounds/knock.wav" leads to a file that
        // exists. Its silence must come from the path rule and not from a missing file.
        c.contentDir = (dir / "sounds").string();
        EXPECT_TRUE(c.samples().empty());
        EXPECT_FLOAT_EQ(c.length(), 0);
    }
    std::filesystem::remove_all(dir);
}

TEST(ContentFile, PathsStayBelowTheFolder) {
    struct Case {
        const char* rel;
        bool ok;
    };
    // Two dots are refused as a whole path part, not inside a name, so "a..b" passes. Backslashes
    // and drive letters count on every platform, which keeps content portable.
    for (const Case& c :
         {Case{"a/b.png", true}, Case{"a..b/c.png", true}, Case{"..", false}, Case{"a/../b", false},
          Case{"/abs", false}, Case{"\\abs", false}, Case{"c:/x", false}, Case{"", false}}) {
        SCOPED_TRACE(c.rel);
        std::string path, error;
        EXPECT_EQ(eng::resolveContentFile("content", c.rel, path, error), c.ok) << error;
        if (c.ok)
            EXPECT_EQ(path, std::string("content/") + c.rel);
        else
            EXPECT_FALSE(error.empty());
    }
}

}  // namespace

namespace {

// Layered and shaped sounds as sounds.json defines them: read through the loader, so the names of
// the layers are resolved the way the game's content is.
struct SoundsFile {
    // The name is the same for every SoundsFile in a process and the destructor deletes the
    // folder, so two must not be alive at once.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hh_layers_" + std::to_string(::getpid()));
    explicit SoundsFile(const std::string& json) {
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "sounds.json") << json;
    }
    ~SoundsFile() { std::filesystem::remove_all(dir); }
};

// Mean size of the step from one sample to the next: large for hiss, small for a rumble.
double roughness(const std::vector<float>& s) {
    // Fewer than two samples have no step between them and give 0, which also avoids dividing by
    // zero.
    double sum = 0;
    for (size_t i = 1; i < s.size(); ++i) sum += std::abs(s[i] - s[i - 1]);
    return s.size() > 1 ? sum / static_cast<double>(s.size() - 1) : 0;
}

TEST(Layers, MixedAtTheirDelayAndGainWithTheirOwnShaping) {
    // A layer is a clip name, a delay in seconds and a gain, which counts as 1 when left out. The
    // second knock starts at 0.5 s and lasts 0.1 s, so the mix is 0.6 s long although it states no
    // duration. The flat envelopes make the peaks below equal volume times gain.
    SoundsFile f(R"({
      "knock": {"wave": "square", "frequency": 200, "duration": 0.1, "volume": 0.5, "attack": 0, "decay": 0, "sustain": 1, "release": 0},
      "hiss": {"wave": "noise", "duration": 0.5, "volume": 0.5, "attack": 0, "decay": 0, "sustain": 1, "release": 0},
      "rumble": {"wave": "noise", "duration": 0.5, "volume": 0.5, "attack": 0, "decay": 0, "sustain": 1, "release": 0, "lowpass": 150},
      "creak": {"wave": "sine", "frequency": 300, "duration": 1.0, "volume": 0.5, "attack": 0, "decay": 0, "sustain": 1, "release": 0, "vibrato": [2, 0.3]},
      "slam": {"wave": "mix", "layers": [["knock", 0], ["knock", 0.5, 0.5]]}
    })");
    eng::Assets a;
    a.load(f.dir.string());
    const AudioClip* slam = a.clip("slam");
    ASSERT_NE(slam, nullptr);
    ASSERT_EQ(slam->layers.size(), 2u);
    EXPECT_NEAR(slam->length(), 0.6f, 1e-3);
    const auto& s = slam->samples();
    const int rate = slam->sampleRate;
    EXPECT_NEAR(s.size(), static_cast<size_t>(0.6 * rate), 2);
    EXPECT_NEAR(peak(s, 0, rate / 10), 0.5f, 0.01);              // the first knock, whole
    // The margin of ten samples keeps the edges of both knocks out of the silence check.
    EXPECT_LT(peak(s, rate / 10 + 10, rate / 2 - 10), 0.01f);    // silence between
    EXPECT_NEAR(peak(s, rate / 2, rate * 6 / 10), 0.25f, 0.01);  // the second at half
    // A low pass makes noise a rumble; a vibrato makes a tone waver.
    EXPECT_LT(roughness(a.clip("rumble")->samples()), roughness(a.clip("hiss")->samples()) / 5);
    const auto& c = a.clip("creak")->samples();
    // A vibrato of 2 Hz has a period of 0.5 s: the first window lies in its raised half, the
    // second in its lowered half. A depth of 0.3 swings 300 Hz between about 390 and 210. The rate
    // taken from slam fits creak too, since neither definition sets one.
    EXPECT_GT(pitch(c, rate, 0.05, 0.2), pitch(c, rate, 0.3, 0.45) * 1.3);  // up and down again
}

struct BadSound {
    const char* what;
    const char* json;
    // A fragment to be found in the exception's text, so the wording around it may change.
    const char* message;
};

// The fixture is empty and serves to carry the parameter. Each case gets its own folder and Assets
// inside the test body.
class BadSounds : public ::testing::TestWithParam<BadSound> {};

TEST_P(BadSounds, AreRefusedWithTheirPath) {
    SoundsFile f(GetParam().json);
    eng::Assets a;
    try {
        a.load(f.dir.string());
        // Reached when load() accepts the bad definition. FAIL records the failure and returns, so
        // the handler below sees what load() throws.
        FAIL() << "expected a content error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    }
}

// The expected texts include the JSON path where one is reported, so a content author can find the
// entry. The two-clip cycle leaves out the name at which the loop is noticed, while the self
// reference can only name 'a'. That case is a sine, which shows that layers are followed on waves
// other than mix as well.
INSTANTIATE_TEST_SUITE_P(
    Layers, BadSounds,
    ::testing::Values(
        BadSound{"unknown", R"({"a": {"wave": "mix", "layers": [["nope", 0]]}})",
                 "/a/layers/0: no sound named 'nope'"},
        BadSound{
            "cycle",
            R"({"a": {"wave": "mix", "layers": [["b", 0]]}, "b": {"wave": "mix", "layers": [["a", 0.1]]}})",
            "the layers lead back to"},
        BadSound{"self", R"({"a": {"wave": "sine", "layers": [["a", 0]]}})", "the layers lead back to 'a'"},
        BadSound{"no layers", R"({"a": {"wave": "mix"}})", "/a: a mix needs 'layers'"},
        BadSound{"delay", R"({"b": {"wave": "sine"}, "a": {"wave": "mix", "layers": [["b", -1]]}})",
                 "a delay between 0 and 600"},
        BadSound{"shape", R"({"a": {"wave": "mix", "layers": [[1, 0]]}})",
                 "expected [clip, delay seconds, gain]"},
        BadSound{"lowpass", R"({"a": {"wave": "noise", "lowpass": -5}})",
                 "/a/lowpass: between 0 and 20000 Hz"},
        BadSound{"vibrato", R"({"a": {"wave": "saw", "vibrato": [5, 3]}})",
                 "/a/vibrato: [rate 0..100 Hz, depth 0..1]"}),
    [](const auto& p) {
        // Google Test allows letters, digits and underscores in these names and needs them to be
        // unique. Spaces are the sole other character used above, so "no layers" becomes
        // "no_layers"; a description with a hyphen would need more replaced here.
        std::string n = p.param.what;
        for (char& ch : n)
            if (ch == ' ') ch = '_';
        return n;
    });

}  // namespace
