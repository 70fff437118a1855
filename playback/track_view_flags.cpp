#include "playback/track_view_flags.h"

TimelineTrackFlags& TimelineTracks() {
    static TimelineTrackFlags flags;
    return flags;
}
