#pragma once
// How the timeline's track area shares its height: row A, row B while A/B
// compare is on, their audio rows, and (themed look) the legend below. When
// the panel is too low, row B goes first, then A's audio row, then every row.
#include <cstdint>

// A track's audio presence for the audio row: 0 no movie or a movie without
// sound, 1 not known yet, 2 the movie has sound.
int32_t TrackAudioState(bool has_movie_path, bool known, bool has_audio);

// Whether the track's audio row is wanted: expanded, the row shown, and sound
// known to be there, or not known yet while it was there before. `remembered`
// bridges the frames in which a movie is still being probed: it becomes true
// for state 2, stays for state 1 and becomes false for state 0.
bool UpdateAudioRowWanted(int32_t state, bool expanded, bool row_shown, bool& remembered);

struct TrackAreaInput {
    bool themed = true;
    float scale = 1.0f;      // s
    float available = 0.0f;  // V: from the track area's top to the panel's bottom
    bool ab_mode = false;    // a B row is asked for
    bool audio_a_wanted = false;
    bool audio_b_wanted = false;
    float audio_row_min = 0.0f;  // A
};

struct TrackAreaFit {
    int32_t rows = 1;      // video rows laid out
    bool show_b = false;   // row B drawn
    bool audio_a = false;  // A's audio row drawn
    bool audio_b = false;  // B's audio row drawn
    bool fits = false;     // the rows fit and are drawn
    float legend_height = 0.0f;
    float area_height = 0.0f;  // T
    float audio_row_height = 0.0f;
    float video_rows_height = 0.0f;  // all video rows together

    bool operator==(const TrackAreaFit&) const = default;
};

TrackAreaFit FitTrackArea(const TrackAreaInput& input);

// The least available height at which both rows are drawn with their sound
// rows (themed: and the legend below), each row, its sound row included, at
// least `row_height` high: the room the timeline keeps so that turning compare
// on shows both tracks whole where one track showed before.
float TwoTrackRoom(float scale, bool themed, float audio_row_min, float row_height);
