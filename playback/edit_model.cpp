/*
 * Lays the playlist's rows end to end as clips of one film and finds positions in it. The film's
 * rate is settled first; the builder then walks the rows in order, each clip starting where the
 * one before ended. EditFrameOf goes from a row's frame to a position through clip_of_row, while
 * ClipAt goes from a position to a clip by searching the starts.
 */
#include "playback/edit_model.h"

#include <algorithm>
#include <cmath>

#include "model/playlist_item.h"
#include "playback/fps_preset.h"

namespace {

constexpr double kModelRateTolerance = 0.001;
constexpr double kMinFilmRate = 1.0;
constexpr double kMaxFilmRate = 1000.0;
// Keeps a position that lands exactly on a frame from rounding to the next one.
constexpr double kRoundingSlack = 0.000000001;

double FilmRateOf(const std::vector<EditFilmRow>& rows) {
    for (const EditFilmRow& row : rows) {
        if (row.frames > 0 && row.fps >= kMinFilmRate && row.fps <= kMaxFilmRate) return row.fps;
    }
    // Zero makes EditRatesDiffer false for every clip, so each frame then takes one position.
    return 0.0;
}

// The row's frames that play: [first, first + length).
void PlayedRange(const EditFilmRow& row, bool use_in_out, int32_t& first, int32_t& length) {
    first = 0;
    length = row.frames;
    if (!use_in_out) return;
    // The caller passes only rows with frames; with none, last_frame would be -1 and the clamps
    // would have no valid range. In 6 with out 2 leaves the whole row playing.
    const int32_t last_frame = row.frames - 1;
    const int32_t in = std::clamp(row.in < 0 ? 0 : row.in, 0, last_frame);
    const int32_t out = std::clamp(row.out < 0 ? last_frame : row.out, 0, last_frame);
    if (out < in) return;
    first = in;
    length = out - in + 1;
}

}  // namespace

EditFilmRow EditFilmRowOf(const PlaylistItem& row) {
    EditFilmRow entry;
    entry.frames = row.path.empty() ? -1 : row.duration;
    entry.in = row.in_frame;
    entry.out = row.out_frame;
    entry.fps = FpsPresetValue(row.target_fps_idx, row.custom_fps);
    return entry;
}

bool EditRatesDiffer(double film_rate, double clip_rate) {
    return film_rate > 0.0 && clip_rate > 0.0 && std::fabs(film_rate - clip_rate) >= kModelRateTolerance;
}

EditTimeline BuildEditFilmLayout(const std::vector<EditFilmRow>& rows, bool use_in_out) {
    EditTimeline model;
    model.fps = FilmRateOf(rows);
    model.clip_of_row.assign(rows.size(), -1);
    double running = 0.0;  // the film's length so far, before rounding
    int64_t start = 0;
    for (size_t index = 0; index < rows.size(); ++index) {
        const EditFilmRow& row = rows[index];
        // Such a row keeps -1 in clip_of_row and takes no room in the film.
        if (row.frames <= 0) continue;
        EditShot clip;
        clip.row = static_cast<int32_t>(index);
        clip.fps = row.fps;
        PlayedRange(row, use_in_out, clip.first, clip.length);
        clip.start = start;
        if (EditRatesDiffer(model.fps, row.fps)) {
            running += static_cast<double>(clip.length) * model.fps / row.fps;
        } else {
            running += static_cast<double>(clip.length);
        }
        // A single first frame at 100 in a film at 25 comes to 0.25, which rounds to 0 and is
        // raised to 1; otherwise two clips could share a start and the search in ClipAt could not
        // tell them apart.
        clip.edit_length = std::max<int64_t>(std::llround(running) - start, 1);
        start += clip.edit_length;
        // A clip stretched to its one position must not be taken back from
        // the next clip.
        running = std::max(running, static_cast<double>(start));
        model.clip_of_row[index] = static_cast<int32_t>(model.clips.size());
        model.clips.push_back(clip);
    }
    model.total = start;
    return model;
}

int64_t EditTimeline::EditFrameOf(int32_t row, int32_t frame) const {
    if (row < 0 || row >= static_cast<int32_t>(clip_of_row.size())) return -1;
    const int32_t index = clip_of_row[static_cast<size_t>(row)];
    if (index < 0 || index >= static_cast<int32_t>(clips.size())) return -1;
    const EditShot& clip = clips[static_cast<size_t>(index)];
    const int64_t offset = static_cast<int64_t>(frame) - clip.first;
    if (offset < 0 || offset >= clip.length) return -1;
    int64_t position = offset;
    if (EditRatesDiffer(fps, clip.fps)) {
        position = static_cast<int64_t>(std::ceil(static_cast<double>(offset) * fps / clip.fps - kRoundingSlack));
        // Rounding up can pass the clip's end: 4 frames at 50 opening a film at 25 last 2
        // positions, and offset 3 gives 1.5, so 2, which is held at 1.
        position = std::clamp<int64_t>(position, 0, clip.edit_length - 1);
    }
    return clip.start + position;
}

int32_t EditTimeline::ClipAt(int64_t position) const {
    if (position < 0 || position >= total || clips.empty()) return -1;
    // Steps back from the first clip that starts later; the check against total has already ruled
    // out positions past the last clip.
    const auto after = std::upper_bound(clips.begin(), clips.end(), position,
                                        [](int64_t value, const EditShot& clip) { return value < clip.start; });
    if (after == clips.begin()) return -1;
    return static_cast<int32_t>(std::distance(clips.begin(), after) - 1);
}
