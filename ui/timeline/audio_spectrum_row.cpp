/*
 * Measures 32 frequency bands in a block of samples and paints them as gradient bars with falling
 * peak markers. DrawAudioSpectrumRow calls SpectrumLevels, then updates the track's stored
 * summary, which carries the peaks from one call to the next and is what LastSpectrumRow returns.
 * The markers fall once per call, so a track's row should be drawn once a frame.
 */
#include "ui/timeline/audio_spectrum_row.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>

#include "platform/main_thread.h"
#include "ui/theme_colour_alpha.h"
#include "ui/timeline/audio_waveform_row.h"

namespace {

constexpr double kSpectrumRate = 48000.0;
constexpr double kSpectrumBandStep = 150.0;
constexpr int kSpectrumPeakMarker = 242;

SpectrumRowSummary& SpectrumSummaryOf(int32_t track) {
    static SpectrumRowSummary summaries[2];  // the peak memory lives on across clips
    DOVRANE_MAIN_THREAD_STATIC(summaries);
    return summaries[track == 1 ? 1 : 0];
}

uint32_t SpectrumRgba(int r, int g, int b, int a) {
    // Clamped before packing, because a value outside 0 to 255 would spill into the neighbouring
    // channel's bits.
    return IM_COL32(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255), std::clamp(a, 0, 255));
}

}  // namespace

std::array<float, kSpectrumBands> SpectrumLevels(const std::array<float, kSpectrumSamples>& samples) {
    std::array<float, kSpectrumBands> levels{};
    for (int32_t k = 1; k <= kSpectrumBands; ++k) {
        // Radians per sample for band k: at k = 1 a cycle of 150 Hz lasts 48000 / 150 = 320
        // samples.
        const double step = 2.0 * M_PI * kSpectrumBandStep * k / kSpectrumRate;
        double re = 0.0, im = 0.0;
        for (int32_t n = 0; n < kSpectrumSamples; ++n) {
            re += samples[static_cast<size_t>(n)] * std::cos(step * n);
            im += samples[static_cast<size_t>(n)] * std::sin(step * n);
        }
        const double magnitude = std::sqrt(re * re + im * im);
        // Levels are not limited to 1. A full-scale sine on a band sums to about 512, giving 2 x
        // sqrt(50), roughly 14.1.
        levels[static_cast<size_t>(k - 1)] = static_cast<float>(2.0 * std::sqrt(magnitude / kSpectrumSamples * 100.0));
    }
    return levels;
}

void DrawAudioSpectrumRow(ImDrawList* draw, const WaveformRowPlace& place,
                          const std::array<float, kSpectrumSamples>& samples) {
    // Leaves before the summary is touched, so a row with no area keeps its peaks and frame
    // number.
    if (draw == nullptr || place.width <= 0.0f || place.height <= 0.0f) return;
    SpectrumRowSummary& summary = SpectrumSummaryOf(place.track);
    summary.frame = ImGui::GetFrameCount();
    const std::array<float, kSpectrumBands> levels = SpectrumLevels(samples);
    const float a = place.height, band = place.width / kSpectrumBands;
    const float bottom = place.top + a;
    const auto dim = [&](uint32_t colour) { return DimColorUnlessActive(colour, place.audio_on); };
    const uint32_t marker = dim(ThemeColorU32(kSpectrumPeakMarker));
    for (int32_t j = 0; j < kSpectrumBands; ++j) {
        const size_t at = static_cast<size_t>(j);
        // In a 50-pixel row a level of 0.5 gives 50 x 0.5 x 0.8 + 2 = 22 pixels. Silence still
        // shows 2, and loud bands stop at 48.
        const float bar = std::min(a - 2.0f, a * levels[at] * 0.8f + 2.0f);
        summary.bars[at] = bar;
        // A bar above the marker lifts it at once; otherwise the marker drops 1.5 pixels a call in
        // a 50-pixel row and comes to rest on the bar.
        summary.peaks[at] = std::max(bar, summary.peaks[at] - 0.03f * a);
        const float peak = summary.peaks[at];
        // Taller bars trade green for red while blue stays full: 22 of 50 pixels gives t = 0.44,
        // red 112 and green 142.
        const float t = std::clamp(bar / a, 0.0f, 1.0f);
        const int red = static_cast<int>(std::floor(255.0f * t)),
                  green = static_cast<int>(std::floor(255.0f * (1.0f - t)));
        const float x0 = place.left + j * band + 2.0f, x1 = place.left + (j + 1) * band - 2.0f;
        const uint32_t top = dim(SpectrumRgba(red, green, 255, 240)),
                       low = dim(SpectrumRgba(red / 3, green / 3, 85, 80));
        draw->AddRectFilledMultiColor(ImVec2(x0, bottom - bar - 1.0f), ImVec2(x1, bottom - 1.0f), top, top, low, low);
        draw->AddRectFilled(ImVec2(x0, bottom - peak - 3.0f), ImVec2(x1, bottom - peak - 1.0f), marker);
        draw->AddRect(ImVec2(x0 - 1.0f, bottom - peak - 4.0f), ImVec2(x1 + 1.0f, bottom - peak),
                      dim(SpectrumRgba(red, green, 255, 200)), 0.0f, 0, 1.0f);
    }
}

const SpectrumRowSummary& LastSpectrumRow(int32_t track) { return SpectrumSummaryOf(track); }
