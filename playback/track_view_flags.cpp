/*
 * Keeps the one record of timeline track flags and the rules for switching the tracks' display and
 * sound.
 */
#include "playback/track_view_flags.h"

TimelineTrackFlags& TimelineTracks() {
    static TimelineTrackFlags flags;
    return flags;
}

void ToggleAudioTracks(bool& shown_a, bool& shown_b) {
    // One shown track is enough to hide both: A shown and B hidden ends with neither shown.
    const bool show = !shown_a && !shown_b;
    shown_a = show;
    shown_b = show;
}

void ToggleSolo(bool& audio_on, bool& other_audio_on, bool ctrl) {
    audio_on = !audio_on;
    // Only switching on without ctrl silences the other track; switching off leaves it alone.
    if (audio_on && !ctrl) other_audio_on = false;
}

bool TracksSoundOn(const TimelineTrackFlags& flags, bool compare_on) {
    return flags.tracks[0].audio_on || (compare_on && flags.tracks[1].audio_on);
}
