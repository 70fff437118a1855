#include "app/session/pilot/shown_clip_paths.h"

#include "foundation/paths.h"
#include "playback/playlist_access.h"

namespace {

std::string& TrackBClip() {
    static std::string path;
    return path;
}

}  // namespace

void PublishShownTrackBClip(const std::string& path) {
    if (TrackBClip() != path) TrackBClip() = path;
}

void ShownClipPathOfTrack(int32_t track, std::string& path, std::string& name) {
    path = track == 1 ? TrackBClip() : CurrentRowMediaPath();
    name = FileNameOf(path);
}
