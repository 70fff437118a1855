/*
 * Keeps track B's path and frame count, as last published, in main-thread statics, and names the
 * clip on either track from them or, for track A, from the current playlist row.
 */
#include "app/session/pilot/shown_clip_paths.h"

#include "foundation/paths.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"

namespace {

std::string& TrackBClip() {
    static std::string path;
    DOVRANE_MAIN_THREAD_STATIC(path);
    return path;
}

int32_t& TrackBFrameCount() {
    static int32_t count = 0;
    DOVRANE_MAIN_THREAD_STATIC(count);
    return count;
}

}  // namespace

void PublishShownTrackBClip(const std::string& path, int32_t frame_count) {
    if (TrackBClip() != path) TrackBClip() = path;
    TrackBFrameCount() = frame_count;
}

int32_t ShownTrackBFrameCount() { return TrackBFrameCount(); }

void ShownClipPathOfTrack(int32_t track, std::string& path, std::string& name) {
    // Any track number other than 1 is answered as track A.
    path = track == 1 ? TrackBClip() : CurrentRowMediaPath();
    name = FileNameOf(path);
}
