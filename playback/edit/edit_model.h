#pragma once
// The playlist played as one film (the edit view): each row's in-to-out range
// laid end to end on one timeline at the film's frame rate.
#include <cstdint>
#include <vector>

struct PlaylistItem;
struct EditCounterRow;
struct EditBandTexts;

// One playlist row as the edit film sees it.
struct EditFilmRow {
    int32_t frames = -1;  // the row's frame count; -1 when the row has no media path
    int32_t in = -1;      // the row's in point; -1 for the first frame
    int32_t out = -1;     // the row's out point; -1 for the last frame
    double fps = 24.0;    // the row's frame rate

    bool operator==(const EditFilmRow&) const = default;
};

// The entry of a row: its duration (when it has a path), in and out points
// and the rate of its frame-rate preset.
EditFilmRow EditFilmRowOf(const PlaylistItem& row);

// One shot of the edit: the part of a row that plays, placed on the film.
struct EditShot {
    int32_t row = -1;
    int32_t first = 0;        // first frame within the row
    int32_t length = 0;       // frames within the row
    int64_t start = 0;        // first position in the edit
    int64_t edit_length = 0;  // positions in the edit; differs from `length` when the rates differ
    double rate = 0.0;        // the row's rate; the edit's when the row's is unusable

    bool operator==(const EditShot&) const = default;
};

struct EditTimeline {
    std::vector<EditShot> shots;       // in edit order, each starting where the previous ended
    std::vector<int32_t> row_to_shot;  // one per playlist row: its shot index, -1 for none
    int64_t total = 0;                 // positions in the edit
    double edit_rate = 0.0;            // the film's rate; 0 when no row gives one
    int32_t other_rate_shots = 0;      // shots whose rate differs from the film's
    uint64_t revision = 0;             // unique per built layout (0 for one made by hand)

    // The position of a row's frame in the edit; -1 when the row has no shot
    // or the frame lies outside the shot.
    int64_t EditFrameOf(int32_t row, int32_t frame) const;
    // The shot holding an edit position; -1 outside 0 .. total - 1.
    int32_t ShotAt(int64_t position) const;
    // The shot index of a row; -1 for a row without frames or outside the playlist.
    int32_t ShotOfRow(int32_t row) const;
    // The rate timecodes count at: the film's, else the player's, else 24.
    double RateOfEdit(double player_rate) const;
    // The counter and the total timecode the edit band shows (playback/edit/edit_band_texts.h).
    EditBandTexts CounterText(int32_t shown, int64_t edit_frame, const EditCounterRow& row) const;
};
// The playlist laid on the timeline, shot by shot, as the timeline's seeking reads it.
using TimelineModel = EditTimeline;
using TimelineSegment = EditShot;

// True when both rates are above 0 and differ by 0.001 or more: only then is
// a clip's frame count converted to the film's rate.
bool EditRatesDiffer(double film_rate, double clip_rate);

// The film of the rows. Its rate is that of the first row with frames and a
// rate from 1 to 1000. Every row with frames gets a shot: its in-to-out range
// with `use_in_out` (the whole clip when out lies before in), else the whole
// clip. A row whose rate is outside 1 to 1000 plays at the film's rate; a
// shot at another rate lasts its frames times film rate / shot rate,
// rounded on the running total and at least 1 position.
EditTimeline BuildEditFilmLayout(const std::vector<EditFilmRow>& rows, bool use_in_out);
