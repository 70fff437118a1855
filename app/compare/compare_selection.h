#pragma once
// Compare Selection: the rows picked in the playlist become a list that B
// steps through, one shot per clip and never the shot on A; the first goes
// on B at once. "A/B: Previous/Next Version on B" then move B along the list
// while it runs. Main thread.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/clip_switch/row_switch_tracks.h"
#include "media/decode/tracks/playlist_clip_paths.h"

struct MainLoopState;
struct PlaylistRowMenuRecord;
class RAMCache;

// The display name of a playlist row; empty for a row outside the playlist.
std::string PlaylistRowName(int32_t row);

// The rows of `picked_paths` a Compare Selection can use: ascending, one per
// clip, none naming the clip of the current row or of track A.
std::vector<int32_t> CompareSelectionRows(const std::vector<std::string>& picked_paths);

// Starts a Compare Selection from the playlist's picked rows; false (logged)
// with fewer than two picked rows, no usable row, or a first row B refuses.
bool CompareSelection(MainLoopState& state, RAMCache& cache);

// B's place in the running selection's rows, -1 when B shows none of them.
int32_t PositionOfBInCompareSelection();

// True while a selection of two rows or more runs with B on one of them:
// the version steps then move B along it.
bool CompareSelectionStepsB();

// The first of `rows` (indexes into `clips`) whose clip is B's: its path key
// equals B's movie or sequence key, or its sequence's first frame equals B's
// sequence key. A movie row shown on B as a sequence is still found. -1 when
// none is, or B's keys are both empty.
int32_t PositionOfClipInRows(const std::vector<int32_t>& rows, const std::vector<PlaylistClipPath>& clips,
                             const TrackClipKeys& b);

// One step of the running selection: `direction` +1 puts the shot above on B,
// -1 the shot below, wrapping. Not taken (false, `taken` false) while no
// selection of two rows or more runs with B on one of them; taken and false
// with `refusal` set when B cannot take the new row.
struct SelectionStep {
    bool taken = false;
    bool ok = false;
    std::string from, to;  // the rows' display names
    std::string refusal;
};
SelectionStep StepCompareSelection(MainLoopState& state, RAMCache& cache, int32_t direction);

// "status" › "track_b" › "compare_selection": the picks, the rows the running
// selection steps through, B's place among them and the row menu's entry.
nlohmann::json CompareSelectionStatus(const PlaylistRowMenuRecord& menu, bool ab_compare_on, int64_t now_frame);

// The Compare Selection button's help, with the two stepping commands' keys.
std::string CompareSelectionTooltip(const std::string& first_key, const std::string& second_key);
