#include "app/picture_colour/shown_picture_space.h"

#include "app/picture_colour/ocio_view_pump.h"
#include "app/shared_state/view_segments.h"
#include "colour/track_input_space_choice.h"
#include "colour/input_space_guess.h"
#include "media/decode/clip_records/decode_records.h"
#include "model/decode_options.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "viewer/viewer_draw_state.h"

namespace {

constexpr int32_t kUnconvertedSpace = 0;  // input and display: linear ACEScg, no conversion

bool FindClipRecord(const std::string& key_path, const std::string& row_path, DecodeOptions& record) {
    return (!key_path.empty() && ClipRecords().Get(key_path, record)) ||
           (!row_path.empty() && ClipRecords().Get(row_path, record));
}

}  // namespace

int32_t GuessShownInputSpace(const std::string& key_path, const std::string& row_path) {
    ClipMetadata metadata;
    DecodeOptions record;
    if (FindClipRecord(key_path, row_path, record))
        metadata = ClipMetadata(record.metadata.begin(), record.metadata.end());
    return InitialInputSpaceFor(metadata, row_path);
}

bool ApplyShownInputSpace(int32_t guess) {
    GradingParams& grade = MainViewerDrawState().grade_a;
    const GradingParams before = grade;
    if (guess == kIdPassInputSpace) {
        grade.input_space = kUnconvertedSpace;
        grade.display_space = kUnconvertedSpace;
    } else if (guess >= 0) {
        grade.input_space = guess;
    }
    if (grade.input_space == before.input_space && grade.display_space == before.display_space) return false;
    // The guess waits to be stored: the cut's grade must not replace it first.
    MarkTrackAGradeEdited();
    return true;
}

void FollowShownPictureSpace(ShownPictureSpaceState& state, uint64_t switch_generation, bool clip_settled,
                             const std::string& key_path) {
    if (state.guessed_switch == switch_generation || !clip_settled) return;
    const int32_t row = CurrentRowOnScreen();
    if (row < 0) return;
    const std::string row_path = CurrentRowMediaPath();
    DecodeOptions record;
    if (!FindClipRecord(key_path, row_path, record)) return;
    state.guessed_switch = switch_generation;
    if (Playlist().IsColorSpaceUserSet(static_cast<uint64_t>(row))) return;
    ApplyShownInputSpace(GuessShownInputSpace(key_path, row_path));
}

void MarkTrackSpaceUserSet(int32_t track) {
    if (track == 1) {
        // A built-in space picked by hand replaces any kept name and wins over the file rules.
        TrackBInputSpaceKeep& keep = TrackBInputSpace();
        keep.choice = InputSpaceChoice();
        keep.hand_set = true;
        MarkOcioViewChangePending();
        return;
    }
    const int32_t row = CurrentRowOnScreen();
    if (row >= 0) Playlist().MarkColorSpaceUserSet(static_cast<uint64_t>(row), true);
}
