#pragma once
// WAV files made for this game, read into mono float samples. Kept apart from AudioClip so the
// reader can be tested and fuzzed on bytes alone.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

// Decodes a RIFF/WAVE file (PCM 8/16/24/32-bit, IEEE float 32/64-bit, any channel count, plain or
// "extensible" format), mixes it down to mono and resamples it to `targetRate`. On failure `out` is
// left empty and `error` says what is wrong.
bool decodeWav(const uint8_t* data, size_t size, int targetRate, std::vector<float>& out, std::string& error);

// Resamples mono samples with linear interpolation (used for files at another rate).
std::vector<float> resampleLinear(const std::vector<float>& in, int fromRate, int toRate);

// The longest clip made from one definition, so a damaged number cannot ask for gigabytes.
inline constexpr float kMaxClipSeconds = 600.0f;

}  // namespace eng
