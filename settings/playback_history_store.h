#pragma once
// The playback history in memory, shared by the main thread (which notes and
// reads positions) and the writer thread "qj-history" (which copies it out).
// Its mutex is held only to copy the map or to change one entry.
#include <cstdint>
#include <mutex>
#include <string>

#include "settings/playback_history.h"

class PlaybackHistory {
public:
    // Replaces every entry (the file as read at start) and clears the dirty flag.
    void Replace(PlaybackHistoryMap entries);

    // Notes a clip's position: nothing for an empty path or a frame count below
    // 1; otherwise the entry is created when missing (-1, 0, 0) and, when its
    // playhead or frame count differs, takes both with `now` and marks the
    // history changed.
    void Remember(const std::string& media_path, int32_t playhead, int32_t frame_count, int64_t now);

    // The path's entry; false when there is none.
    bool Find(const std::string& media_path, PlaybackHistoryEntry& entry) const;

    // When the history holds changes not yet written: copies the whole map,
    // clears the flag and returns true.
    bool TakePlaybackHistoryIfChanged(PlaybackHistoryMap& copy);

private:
    mutable std::mutex mutex_;
    PlaybackHistoryMap entries_;
    bool dirty_ = false;
};

// The one history of the process.
PlaybackHistory& SharedPlaybackHistory();

// Notes the clip's position in the shared history with the present time.
void RememberClipPosition(const std::string& media_path, int32_t playhead, int32_t frame_count);
