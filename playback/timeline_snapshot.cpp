/*
 * Keeps two records for the process, each built on its first call.
 */
#include "playback/timeline_snapshot.h"

TimelineInterfaceSnapshot& TimelineSnapshot() {
    static TimelineInterfaceSnapshot snapshot;
    return snapshot;
}

PlaybackToolbarRecord& PlaybackToolbarLastDraw() {
    static PlaybackToolbarRecord record;
    return record;
}
