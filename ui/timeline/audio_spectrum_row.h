#pragma once
// A track's audio row in its equalizer form: a live 32-band spectrum of the
// sound around the playback position (bands every 150 Hz), each bar with a
// falling peak marker. Main thread.
#include <array>
#include <cstdint>

struct ImDrawList;
struct WaveformRowPlace;

inline constexpr int32_t kSpectrumSamples = 1024;
inline constexpr int32_t kSpectrumBands = 32;

// The level of each band of 1,024 mono samples at 48 kHz: a direct sum at
// 150 Hz, 300 Hz, ... 4,800 Hz, 2 x sqrt(magnitude / 1024 x 100).
std::array<float, kSpectrumBands> SpectrumLevels(const std::array<float, kSpectrumSamples>& samples);

struct SpectrumRowSummary {
    int64_t frame = -1;
    std::array<float, kSpectrumBands> bars{};   // bar heights in pixels
    std::array<float, kSpectrumBands> peaks{};  // the peak markers' heights
};

// Draws the bars for `samples` into the row `place` and lets the track's peak
// markers fall by 3 % of the row height a frame.
void DrawAudioSpectrumRow(ImDrawList* draw, const WaveformRowPlace& place,
                          const std::array<float, kSpectrumSamples>& samples);
const SpectrumRowSummary& LastSpectrumRow(int32_t track);
