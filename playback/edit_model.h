#pragma once
// The playlist played as one film (the edit view): each row's in-to-out range
// laid end to end on one timeline at the film's frame rate.
#include <cstdint>
#include <vector>

struct PlaylistItem;
struct EditBandTextInput;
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

// One clip of the edit: the part of a row that plays, placed on the film.
struct EditShot {
    int32_t row = -1;
    int32_t first = 0;        // first frame within the row
    int32_t length = 0;       // frames within the row
    int64_t start = 0;        // first position in the edit
    int64_t edit_length = 0;  // positions in the edit; differs from `length` when the rates differ
    double fps = 0.0;         // the row's rate

    bool operator==(const EditShot&) const = default;
};

struct EditTimeline {
    std::vector<EditShot> clips;       // in edit order, each starting where the previous ended
    std::vector<int32_t> clip_of_row;  // one per playlist row: its clip index, -1 for none
    int64_t total = 0;                 // positions in the edit
    double fps = 0.0;                  // the film's rate; 0 when no row gives one
    uint64_t revision = 0;             // unique per built layout (0 for one made by hand)

    // The position of a row's frame in the edit; -1 when the row has no clip
    // or the frame lies outside the clip.
    int64_t EditFrameOf(int32_t row, int32_t frame) const;
    // The clip holding an edit position; -1 outside 0 .. total - 1.
    int32_t ClipAt(int64_t position) const;
    // The counter and the total timecode the edit band shows (playback/edit_band_texts.h).
    EditBandTexts CounterText(const EditBandTextInput& input) const;
};

// True when both rates are above 0 and differ by 0.001 or more: only then is
// a clip's frame count converted to the film's rate.
bool EditRatesDiffer(double film_rate, double clip_rate);

// The film of the rows. Its rate is that of the first row with frames and a
// rate from 1 to 1000. Every row with frames gets a clip: its in-to-out range
// with `use_in_out` (the whole clip when out lies before in), else the whole
// clip. A clip at another rate lasts its frames times film rate / clip rate,
// rounded on the running total and at least 1 position.
EditTimeline BuildEditFilmLayout(const std::vector<EditFilmRow>& rows, bool use_in_out);
