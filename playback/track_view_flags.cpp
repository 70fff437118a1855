#include "playback/track_view_flags.h"

TimelineTrackFlags& TimelineTracks() {
    static TimelineTrackFlags flags;
    return flags;
}

void ToggleAudioTracks(bool& shown_a, bool& shown_b) {
    const bool show = !shown_a && !shown_b;
    shown_a = show;
    shown_b = show;
}
