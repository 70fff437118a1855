/*
 * Stores and finds track-B setups by clip, passing every path through ClipPathKey on both ways so
 * that a stored setup is found again.
 */
#include "playlist/row_load_track_b.h"

#include "media/readers/image_sequence.h"
#include "platform/main_thread.h"

void RememberedTrackBSetups::RememberOnLeaving(const std::string& clip_path, const TrackBState& setup) {
    const std::string key = ClipPathKey(clip_path);
    if (key.empty()) return;
    // Erasing matters here: otherwise an older setup would come back for a clip left with track B
    // empty.
    if (setup.path.empty()) {
        setups_.erase(key);
        return;
    }
    setups_[key] = setup;
}

std::optional<TrackBState> RememberedTrackBSetups::Find(const std::string& clip_path) const {
    const std::string key = ClipPathKey(clip_path);
    if (key.empty()) return std::nullopt;
    const auto found = setups_.find(key);
    if (found == setups_.end()) return std::nullopt;
    return found->second;
}

RememberedTrackBSetups& TrackBSetupsByClip() {
    static RememberedTrackBSetups setups;
    DOVRANE_MAIN_THREAD_STATIC(setups);
    return setups;
}
