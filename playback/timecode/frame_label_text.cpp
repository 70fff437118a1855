/*
 * Formats a frame number as decimal text or timecode; the display preference is tested first, so
 * decimal labels need no drop-frame lookup.
 */
#include "playback/timecode/frame_label_text.h"

#include "model/timecode.h"
#include "playback/timecode/drop_frame_choice.h"
#include "playback/playlist_rows/playlist_access.h"
#include "settings/preference_store.h"

std::string FrameLabelText(int32_t frame, double fps) {
    const PreferenceValues& preferences = Preferences();
    if (!preferences.display_in_timecode) return std::to_string(frame);
    return FormatTimecode(frame, fps, DropFrameForRate(fps));
}
