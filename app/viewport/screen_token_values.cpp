/*
 * Gathers the token values for the frame on screen from the current playlist row, the playhead,
 * the playback clock and the first track. BurnInValuesOnScreen does the gathering;
 * WatermarkTokensOnScreen calls it and copies the part a watermark needs, so both give the same
 * clip name, frame number and rate. The watermark skips that work when its label names no clip
 * token or no picture is shown.
 */
#include "app/viewport/screen_token_values.h"

#include <algorithm>

#include "app/playback/playback_clock_state.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "app/viewport/burn_in_frame_numbers.h"
#include "foundation/interface_helpers.h"
#include "foundation/paths.h"
#include "media/decode/tracks/track_b_alignment.h"
#include "model/decision_status.h"
#include "playback/track_frames/clip_file_list.h"
#include "playback/timecode/drop_frame_choice.h"
#include "playback/playlist_rows/playlist_access.h"
#include "media/decode/tracks/track_movie_state.h"
#include "playlist/playlist_manager.h"
#include "settings/preference_store.h"

BurnInValues BurnInValuesOnScreen(const MainLoopState& state, const ClipFacts& facts,
                                  const PlaybackClockStepState& clock, int32_t width, int32_t height) {
    BurnInValues values;
    const int32_t row = CurrentRowOnScreen();
    // Without a valid row the name, version, status, notes and path keep their defaults, and the
    // frame values below are still filled. The sign is tested before the cast, since -1 would turn
    // into a huge unsigned number.
    if (row >= 0 && static_cast<uint64_t>(row) < Playlist().size()) {
        const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
        values.clip = item.display_name.empty() ? FileNameOf(item.path) : item.display_name;
        values.version = item.version_label;
        values.status = DecisionStatusLabel(item.status);
        values.notes = item.notes;
        values.path = item.path;
    }
    // A negative playhead counts as frame 0, and both frame numbers below are derived from this
    // value.
    values.source_frame = std::max(state.current_frame, 0);
    const BurnInFrameNumbers numbers = BurnInFrameNumbersFor(values.source_frame, CurrentFirstFrameNumber(),
                                                             TrackMovies().movie_a.load(), TrackClipFiles(0).Get());
    values.frame = numbers.frame;
    values.file_number = numbers.file_frame;
    // A clock without a rate falls back to 24. This comes before the drop-frame choice, which has
    // to be made for the rate that is reported.
    values.fps = clock.fps > 0.0 ? clock.fps : 24.0;
    values.drop_frame = DropFrameForRate(values.fps);
    values.width = width;
    values.height = height;
    values.duration = facts.frame_count_a;
    values.user = LocalUserName();
    BurnInValues::StampNow(values);
    return values;
}

WatermarkTokens WatermarkTokensOnScreen(const MainLoopState& state, const ClipFacts& facts,
                                        const PlaybackClockStepState& clock, const DisplayedFramesState& shown,
                                        const SessionState& session) {
    WatermarkTokens tokens;
    tokens.ip = session.local.ipv4_address;
    tokens.session = CurrentSessionName(session);
    const int32_t width = shown.shown_width_a, height = shown.shown_height_a;
    // The address and session are set before this return, so a label without clip tokens still
    // gets them. A picture under 2 pixels either way, such as 1 × 1080, counts as none, and
    // has_frame is then not set.
    if (!WatermarkTextHasClipTokens(Preferences().watermark_custom_text) || width < 2 || height < 2) return tokens;
    const BurnInValues values = BurnInValuesOnScreen(state, facts, clock, width, height);
    tokens.shot_source = values.clip;
    tokens.clip = values.clip;
    tokens.version = values.version;
    tokens.has_frame = true;
    tokens.frame = values.frame;
    tokens.fps = values.fps;
    tokens.drop_frame = values.drop_frame;
    return tokens;
}
