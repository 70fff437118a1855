/*
 * Writes a frame as its plain number, or as timecode when the live preferences ask for it;
 * drop-frame counting then depends on both the rate and its own preference.
 */
#include "playback/frame_label_text.h"

#include "model/timecode.h"
#include "playback/drop_frame_choice.h"
#include "settings/preference_store.h"

std::string FrameLabelText(int32_t frame, double fps) {
    const LivePreferences& preferences = Preferences();
    if (!preferences.display_in_timecode) return std::to_string(frame);
    return FormatTimecode(frame, fps, UseDropFrameTimecode(fps, preferences.timecode_drop_frame));
}
