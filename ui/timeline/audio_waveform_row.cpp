/*
 * Turns a track's peak list into one pair of heights per pixel and paints them above and below a
 * centre line, with a level label on top. DrawAudioWaveformRow holds the waveform lock, picks the
 * list and asks ColumnsFor, which runs ComputeWaveformColumns only when its key has changed. Track
 * 1 has its own cache and summary, and every other track number shares the first pair. The summary
 * describes the last row that was really drawn.
 */
#include "ui/timeline/audio_waveform_row.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include <imgui.h>

#include "platform/main_thread.h"
#include "playback/audio/audio_waveforms.h"
#include "playback/toolbar/frame_counter_texts.h"
#include "ui/theme_colour_alpha.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/packed_colour_math.h"

namespace {

// At or below this peak the gain is 0, which avoids dividing by zero and keeps faint noise from
// being stretched to full height.
constexpr float kSilentPeak = 1.0f / 4096.0f;  // 2^-12
constexpr int kUpperTop = 244, kUpperBottom = 243, kLowerTop = 245, kLowerBottom = 246;
constexpr int kLabelText = 9;
// Body-text contrast (4.5) with room for the small glyphs' softened strokes.
constexpr float kLabelContrast = 5.0f;

struct CachedColumns {
    size_t size = 0;
    float first = 0.0f, last = 0.0f;
    // No drawn row has -1 columns, so the first lookup always computes.
    int32_t columns = -1, covered = -1;
    WaveformColumns result;
};

CachedColumns& CacheOf(int32_t track) {
    static CachedColumns caches[2];
    DOVRANE_MAIN_THREAD_STATIC(caches);
    return caches[track == 1 ? 1 : 0];
}

AudioRowSummary& SummaryOf(int32_t track) {
    static AudioRowSummary summaries[2];
    DOVRANE_MAIN_THREAD_STATIC(summaries);
    return summaries[track == 1 ? 1 : 0];
}

// The list grows as sound arrives and is replaced for another clip: its size
// and ends tell a changed list from the one already laid out.
const WaveformColumns& ColumnsFor(int32_t track, const std::vector<float>& peaks, int32_t columns, int32_t covered) {
    CachedColumns& cache = CacheOf(track);
    const float first = peaks.empty() ? 0.0f : peaks.front(), last = peaks.empty() ? 0.0f : peaks.back();
    // Comparing size and end values spares a scan of the whole list every frame. The returned
    // reference stays good until the next lookup for the same track entry.
    if (cache.size != peaks.size() || cache.first != first || cache.last != last || cache.columns != columns ||
        cache.covered != covered) {
        cache =
            CachedColumns{peaks.size(), first, last, columns, covered, ComputeWaveformColumns(peaks, columns, covered)};
    }
    return cache.result;
}

void DrawLevelLabel(ImDrawList* draw, const WaveformRowPlace& place, AudioRowSummary& summary) {
    const float s = place.scale > 0.0f ? place.scale : 1.0f;
    // Every measure is rounded to whole pixels: at scale 1.5 the text is 17 pixels high, the
    // padding 5 and the thin margin 2.
    const float size = std::round(11.0f * s);
    const float pad = std::round(3.0f * s), one = std::round(s);
    ImFont* font = ImGui::GetFont();
    const ImVec2 text = font->CalcTextSizeA(size, 1e6f, 0.0f, summary.label.c_str());
    const float right = std::floor(place.left + place.width) - std::round(4.0f * s);
    const float left = right - (std::ceil(text.x) + 2.0f * pad);
    const float top = std::ceil(place.top) + one;
    const float bottom = top + std::ceil(text.y) + 2.0f * one;
    // A card that would stick out of the row on the left or at the bottom is left out, and
    // label_drawn stays false as the caller has just set it.
    if (text.x <= 0.0f || left < place.left || bottom > place.top + place.height) return;
    // One opaque card for both tracks, whatever each row's tint: the
    // waveform never shows through, and the words read alike on A and B.
    const uint32_t box = ThemeColorU32(kThemeRaisedSurface) | 0xFF000000u;
    draw->AddRectFilled(ImVec2(left, top), ImVec2(right, bottom), box, std::round(3.0f * s));
    // Contrast is worked out against the opaque card before dimming, so a track with its audio off
    // fades only the words and not the card.
    const uint32_t ink = InkWithContrastOn(box, ThemeColorU32(kLabelText), kLabelContrast);
    draw->AddText(font, size, ImVec2(left + pad, top + one), DimColorUnlessActive(ink, place.audio_on),
                  summary.label.c_str());
    summary.label_drawn = true;
    summary.label_x0 = left, summary.label_y0 = top, summary.label_x1 = right, summary.label_y1 = bottom;
}

}  // namespace

uint32_t DimColorUnlessActive(uint32_t colour, bool active) {
    if (active) return colour;
    const uint32_t alpha = colour >> 24;
    // Colour bytes stay as they are and only the top byte shrinks: alpha 255 becomes 89, since 255
    // x 0.35 is 89.25.
    return (colour & 0x00FFFFFFu) | (static_cast<uint32_t>(std::lround(alpha * 0.35f)) << 24);
}

WaveformColumns ComputeWaveformColumns(const std::vector<float>& peaks, int32_t columns, int32_t covered) {
    WaveformColumns out;
    // Runs before the early return, so peak and gain are filled in even when no columns are asked
    // for.
    for (const float value : peaks) out.peak = std::max(out.peak, std::fabs(value));
    out.gain = out.peak > kSilentPeak ? 1.0f / out.peak : 0.0f;
    if (columns <= 0 || peaks.empty()) return out;
    const size_t length = peaks.size();
    // Left/right pairs per pixel. Ten pairs over 4 covered pixels give 2.5, so the columns take
    // pairs 0-1, 2-4, 5-6 and 7-9 with no gap or overlap. A covered width of 0 counts as 1.
    const double per_column = static_cast<double>(length / 2) / std::max(covered, 1);
    for (int32_t j = 0; j < columns; ++j) {
        float upper = 0.0f, lower = 0.0f;
        if (per_column >= 1.0) {
            // Doubling after the floor keeps the index even, so it always lands on a left value.
            const size_t i0 = static_cast<size_t>(std::floor(j * per_column)) * 2;
            // Past the clip's end the lists simply stop, so they can be shorter than `columns`;
            // readers must go by their size.
            if (i0 >= length) break;
            const size_t i1 = std::min(static_cast<size_t>(std::floor((j + 1) * per_column)) * 2, length);
            for (size_t i = i0; i < i1; i += 2) {
                upper = std::max(upper, peaks[i]);
                if (i + 1 < length) lower = std::max(lower, peaks[i + 1]);
            }
        } else {
            // With fewer pairs than pixels each pair repeats: 3 pairs over 6 pixels give 0.5, so
            // columns 0 and 1 both show pair 0.
            const size_t i = static_cast<size_t>(std::floor(j * per_column)) * 2;
            if (i >= length) break;
            upper = peaks[i];
            lower = i + 1 < length ? peaks[i + 1] : 0.0f;
        }
        // The clamp turns negative values into 0 and catches rounding just above 1. Both lists
        // grow together, so one size serves for both.
        out.upper.push_back(std::clamp(out.gain * upper, 0.0f, 1.0f));
        out.lower.push_back(std::clamp(out.gain * lower, 0.0f, 1.0f));
    }
    return out;
}

void DrawAudioWaveformRow(ImDrawList* draw, const WaveformRowPlace& place) {
    AudioRowSummary& summary = SummaryOf(place.track);
    const int32_t columns = static_cast<int32_t>(place.width);
    if (draw == nullptr || columns <= 0) return;
    ShownWaveforms& waveforms = TrackWaveforms();
    // Held until the function returns, because `peaks` refers straight into the shared lists.
    std::lock_guard<std::mutex> lock(waveforms.lock);
    const std::vector<float>& peaks = place.track == 1 ? waveforms.track_b : waveforms.track_a;
    if (peaks.empty()) return;
    // The clip's share of the row: 50 of 200 frames in 400 columns covers 100. A clip as long as
    // the timeline or longer covers them all, and a count of 0 never reaches the division.
    int32_t covered = columns;
    if (place.clip_frames > 0 && place.clip_frames < place.count)
        covered = static_cast<int32_t>(place.clip_frames * columns / place.count);
    const WaveformColumns& shown = ColumnsFor(place.track, peaks, columns, covered);
    const float half = place.height / 2.0f;
    const float centre = place.top + half;
    // Replaces the whole summary, which also clears the old label rectangle before DrawLevelLabel
    // fills it in.
    summary = AudioRowSummary{ImGui::GetFrameCount(),
                              place.left,
                              place.top,
                              place.left + place.width,
                              place.top + place.height,
                              shown.peak,
                              shown.gain,
                              PeakDbLabel(shown.peak),
                              false};
    const auto colour = [&](int index) { return DimColorUnlessActive(ThemeColorU32(index), place.audio_on); };
    const uint32_t upper_top = colour(kUpperTop), upper_bottom = colour(kUpperBottom);
    const uint32_t lower_top = colour(kLowerTop), lower_bottom = colour(kLowerBottom);
    // Hides columns outside in_x to out_x. The label is drawn after the pop, so this range does
    // not cut it.
    draw->PushClipRect(ImVec2(place.in_x, place.top), ImVec2(place.out_x, place.top + place.height), true);
    for (size_t j = 0; j < shown.upper.size(); ++j) {
        const float x = place.left + static_cast<float>(j);
        const float u = shown.upper[j] * half, v = shown.lower[j] * half;
        if (u > 0.0f)
            draw->AddRectFilledMultiColor(ImVec2(x, centre - u), ImVec2(x + 1.0f, centre), upper_top, upper_top,
                                          upper_bottom, upper_bottom);
        if (v > 0.0f)
            draw->AddRectFilledMultiColor(ImVec2(x, centre), ImVec2(x + 1.0f, centre + v), lower_top, lower_top,
                                          lower_bottom, lower_bottom);
    }
    draw->PopClipRect();
    DrawLevelLabel(draw, place, summary);
}

const AudioRowSummary& LastAudioRow(int32_t track) { return SummaryOf(track); }
