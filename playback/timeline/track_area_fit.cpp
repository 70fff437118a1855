/*
 * Decides which rows fit in a given height and how they share it, by arithmetic alone; the only
 * state carried between calls is the caller's `remembered` flag. FitTrackArea drops rows until the
 * rest fit, then splits the height. TwoTrackRoom runs it at growing heights to find the one that
 * shows both tracks whole.
 */
#include "playback/timeline/track_area_fit.h"

#include <algorithm>
#include <cmath>

int32_t TrackAudioState(bool has_movie_path, bool known, bool has_audio) {
    if (!has_movie_path) return 0;
    if (!known) return 1;
    return has_audio ? 2 : 0;
}

bool UpdateAudioRowWanted(int32_t state, bool expanded, bool row_shown, bool& remembered) {
    const bool wanted = expanded && row_shown && (state == 2 || (state == 1 && remembered));
    // Updated even while the row is collapsed or hidden, so expanding it during a later probe
    // (state 1) still brings the audio row back.
    if (state == 2) remembered = true;
    if (state == 0) remembered = false;
    return wanted;
}

TrackAreaFit FitTrackArea(const TrackAreaInput& input) {
    const float s = input.scale;
    const float s_prime = s > 0.0f ? s : 1.0f;
    const float v = input.available;
    const float unit = 24.0f * s + 1.0f;
    TrackAreaFit fit;
    fit.rows = input.ab_mode ? 2 : 1;
    bool b_row = input.ab_mode;
    float audio_a = input.audio_a_wanted ? input.audio_row_min : 0.0f;
    float audio_b = input.audio_b_wanted && b_row ? input.audio_row_min : 0.0f;
    // Captures by reference, so each later call counts only the rows still kept. At scale 1 with
    // two audio rows of 30 it gives 2 * 25 + 60 = 110; without B 55, and without A's audio row 25.
    const auto needed = [&] { return static_cast<float>(fit.rows) * unit + audio_a + audio_b; };
    if (b_row && v < needed()) {
        b_row = false;
        fit.rows = 1;
        audio_b = 0.0f;
    }
    if (v < needed()) audio_a = 0.0f;
    fit.fits = v >= needed();
    if (input.themed && fit.fits) {
        const float legend = std::round(20.0f * s_prime);
        const bool room =
            static_cast<float>(fit.rows) * (24.0f * s_prime + 1.0f) <= v - audio_a - audio_b - 20.0f * s_prime;
        fit.legend_height = room ? legend : 0.0f;
    }
    fit.area_height = std::max(v - fit.legend_height, fit.fits ? 8.0f * s : 1.0f * s);
    const float rows = static_cast<float>(fit.rows);
    // An audio row takes 40 % of one track's share: an area of 202 with two rows gives floor(100 *
    // 0.4) = 40.
    fit.audio_row_height = std::floor((fit.area_height - rows) / rows * 0.4f);
    // The upper bound is raised to the minimum where that is larger, because std::clamp needs its
    // low bound not above its high one.
    fit.audio_row_height =
        std::clamp(fit.audio_row_height, input.audio_row_min, std::max(64.0f * s_prime, input.audio_row_min));
    fit.show_b = fit.fits && b_row;
    fit.audio_a = fit.fits && audio_a > 0.0f;
    fit.audio_b = fit.fits && audio_b > 0.0f;
    const float audio_drawn = (fit.audio_a ? fit.audio_row_height : 0.0f) + (fit.audio_b ? fit.audio_row_height : 0.0f);
    fit.video_rows_height = fit.area_height - rows - audio_drawn;
    return fit;
}

float TwoTrackRoom(float scale, bool themed, float audio_row_min, float row_height) {
    TrackAreaInput input;
    input.themed = themed;
    input.scale = scale;
    input.ab_mode = input.audio_a_wanted = input.audio_b_wanted = true;
    input.audio_row_min = audio_row_min;
    // A row is its share of the video rows, whole pixels, and its sound row.
    const auto whole = [&](const TrackAreaFit& fit) {
        const bool legend = !themed || fit.legend_height > 0.0f;
        return fit.show_b && fit.audio_b && legend &&
               std::floor(fit.video_rows_height / 2.0f) + fit.audio_row_height >= row_height;
    };
    // The rows grow with the room, so the first height that fits is the least.
    const float most = 4.0f * row_height + 200.0f * (scale > 0.0f ? scale : 1.0f);
    // Tries whole pixels upward and settles for `most` when no lower height passes.
    for (input.available = 1.0f; input.available < most; input.available += 1.0f)
        if (whole(FitTrackArea(input))) return input.available;
    return most;
}
