/*
 * Holds the one record of track switches and the rules that combine both tracks' values.
 */
#include "platform/main_thread.h"
#include "playback/timeline/track_view_flags.h"

TimelineTrackFlags& TimelineTracks() {
    static TimelineTrackFlags flags;
    DOVRANE_MAIN_THREAD_STATIC(flags);
    return flags;
}

void ToggleAudioTracks(bool& shown_a, bool& shown_b) {
    const bool show = !shown_a && !shown_b;
    shown_a = show;
    shown_b = show;
}

bool TracksSoundOn(const TimelineTrackFlags& flags, bool compare_on) {
    // Outside compare B's switch is ignored: A off and B on gives false.
    return flags.tracks[0].audio_on || (compare_on && flags.tracks[1].audio_on);
}
