/*
 * Turns playlist rows into shots on one film timeline and converts a row's frame to a film
 * position. BuildEditFilmLayout picks the film's rate first, since the shots' lengths in positions
 * depend on it, then lays the shots end to end. Every shot gets at least one position, so the
 * starts strictly increase, as ShotAt's binary search needs. The lookups rely on row_to_shot and
 * shots staying in step.
 */
#include "playback/edit/edit_model.h"

#include <algorithm>
#include <cmath>

#include "model/playlist_item.h"
#include "playback/transport/fps_preset.h"

namespace {

constexpr double kModelRateTolerance = 0.001;
constexpr double kMinFilmRate = 1.0;
constexpr double kMaxFilmRate = 1000.0;
// Keeps a position that lands exactly on a frame from rounding to the next one.
constexpr double kRoundingSlack = 0.000000001;

constexpr double kFallbackRate = 24.0;

// False for NaN too.
bool UsableRate(double rate) { return rate >= kMinFilmRate && rate <= kMaxFilmRate; }

double FilmRateOf(const std::vector<EditFilmRow>& rows) {
    for (const EditFilmRow& row : rows) {
        if (row.frames > 0 && UsableRate(row.fps)) return row.fps;
    }
    return 0.0;
}

// The row's frames that play: [first, first + length).
void PlayedRange(const EditFilmRow& row, bool use_in_out, int32_t& first, int32_t& length) {
    first = 0;
    length = row.frames;
    if (!use_in_out) return;
    // The clamps need at least one frame, which the caller ensures by skipping other rows. With 10
    // frames, in 3 and out 5 give first 3 and length 3; an out of 99 becomes 9.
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
    // A rate of 0 or less never counts as different, so the divisions behind this test never
    // divide by 0.
    return film_rate > 0.0 && clip_rate > 0.0 && std::fabs(film_rate - clip_rate) >= kModelRateTolerance;
}

EditTimeline BuildEditFilmLayout(const std::vector<EditFilmRow>& rows, bool use_in_out) {
    EditTimeline model;
    model.edit_rate = FilmRateOf(rows);
    model.row_to_shot.assign(rows.size(), -1);
    double running = 0.0;  // the film's length so far, before rounding
    int64_t start = 0;
    for (size_t index = 0; index < rows.size(); ++index) {
        const EditFilmRow& row = rows[index];
        if (row.frames <= 0) continue;
        EditShot shot;
        shot.row = static_cast<int32_t>(index);
        shot.rate = UsableRate(row.fps) ? row.fps : model.edit_rate;
        PlayedRange(row, use_in_out, shot.first, shot.length);
        shot.start = start;
        if (EditRatesDiffer(model.edit_rate, shot.rate)) {
            // 100 frames at 30 in a film at 24 add 100 * 24 / 30 = 80 positions.
            running += static_cast<double>(shot.length) * model.edit_rate / shot.rate;
            ++model.other_rate_shots;
        } else {
            running += static_cast<double>(shot.length);
        }
        // Rounding the running sum carries on a fraction that was rounded down: three shots of 1.2
        // positions end at 1, 2 and 4, and so last 1, 1 and 2.
        shot.edit_length = std::max<int64_t>(std::llround(running) - start, 1);
        start += shot.edit_length;
        // A shot stretched to its one position must not be taken back from
        // the next shot.
        running = std::max(running, static_cast<double>(start));
        model.row_to_shot[index] = static_cast<int32_t>(model.shots.size());
        model.shots.push_back(shot);
    }
    model.total = start;
    return model;
}

int32_t EditTimeline::ShotOfRow(int32_t row) const {
    if (row < 0 || row >= static_cast<int32_t>(row_to_shot.size())) return -1;
    const int32_t index = row_to_shot[static_cast<size_t>(row)];
    return index >= 0 && index < static_cast<int32_t>(shots.size()) ? index : -1;
}

double EditTimeline::RateOfEdit(double player_rate) const {
    if (edit_rate > 0.0) return edit_rate;
    return player_rate > 0.0 ? player_rate : kFallbackRate;
}

int64_t EditTimeline::EditFrameOf(int32_t row, int32_t frame) const {
    const int32_t index = ShotOfRow(row);
    if (index < 0) return -1;
    const EditShot& shot = shots[static_cast<size_t>(index)];
    const int64_t offset = static_cast<int64_t>(frame) - shot.first;
    if (offset < 0 || offset >= shot.length) return -1;
    int64_t position = offset;
    if (EditRatesDiffer(edit_rate, shot.rate)) {
        // The ceiling gives the first position that has reached the frame: in a film at 24, offset
        // 1 of a shot at 12 is position 2, and offset 5 of a shot at 30 is position 4.
        position =
            static_cast<int64_t>(std::ceil(static_cast<double>(offset) * edit_rate / shot.rate - kRoundingSlack));
        position = std::clamp<int64_t>(position, 0, shot.edit_length - 1);
    }
    return shot.start + position;
}

int32_t EditTimeline::ShotAt(int64_t position) const {
    if (position < 0 || position >= total || shots.empty()) return -1;
    // Finds the first shot that starts after the position and steps back one: with starts 0, 80
    // and 180, position 80 gives shot 1.
    const auto after = std::upper_bound(shots.begin(), shots.end(), position,
                                        [](int64_t value, const EditShot& shot) { return value < shot.start; });
    if (after == shots.begin()) return -1;
    return static_cast<int32_t>(std::distance(shots.begin(), after) - 1);
}
