/*
 * Track B's path lives in a function static that holds the last one published and is empty until
 * then; other track numbers read the current playlist row.
 */
#include "app/session/shown_clip_paths.h"

#include "playback/playlist_access.h"

namespace {

std::string& TrackBClip() {
    static std::string path;
    return path;
}

std::string FileNamePart(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    // "/a/b.mov" gives "b.mov"; a path ending in a separator gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

void PublishShownTrackBClip(const std::string& path) {
    if (TrackBClip() != path) TrackBClip() = path;
}

void ShownClipPathOfTrack(int32_t track, std::string& path, std::string& name) {
    path = track == 1 ? TrackBClip() : CurrentRowMediaPath();
    name = FileNamePart(path);
}
