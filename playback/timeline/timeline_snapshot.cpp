/*
 * Hands out references to three records that live for the whole process, each built on its first
 * call, so the code that draws and the code that reads share one object.
 */
#include "platform/main_thread.h"
#include "playback/timeline/timeline_snapshot.h"

TimelineInterfaceSnapshot& TimelineSnapshot() {
    static TimelineInterfaceSnapshot snapshot;
    DOVRANE_MAIN_THREAD_STATIC(snapshot);
    return snapshot;
}

PlaybackToolbarRecord& PlaybackToolbarLastDraw() {
    static PlaybackToolbarRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

PlaybackToolbarRecord& VersionBoardToolbarLastDraw() {
    static PlaybackToolbarRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}

bool IsVersionBoardWindowName(std::string_view window_name) {
    const size_t id = window_name.find("###");
    // Skips past the "###", so "Tools###Version Board" is compared as "Version Board"; a name
    // without the mark is compared whole.
    if (id != std::string_view::npos) window_name.remove_prefix(id + 3);
    return window_name == "Version Board";
}
