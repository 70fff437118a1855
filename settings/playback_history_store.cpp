/*
 * Keeps the clip positions in one map with a dirty flag, both under one mutex. Remember raises the
 * flag; TakePlaybackHistoryIfChanged copies the map and lowers the flag under the same lock, so a
 * change noted while that copy is being written raises it again for the next pass.
 */
#include "platform/main_thread.h"
#include "settings/playback_history_store.h"

#include <chrono>
#include <utility>

void PlaybackHistory::Replace(PlaybackHistoryMap entries) {
    std::lock_guard lock(mutex_);
    entries_ = std::move(entries);
    dirty_ = false;
}

void PlaybackHistory::Remember(const std::string& media_path, int32_t playhead, int32_t frame_count, int64_t now) {
    if (media_path.empty() || frame_count <= 0) return;
    std::lock_guard lock(mutex_);
    PlaybackHistoryEntry& entry = entries_[media_path];
    // A new entry holds 0 frames and frame_count is at least 1 here, so a first note is always
    // stored. An unchanged position keeps its old timestamp and causes no write.
    if (entry.playhead == playhead && entry.total_frames == frame_count) return;
    entry.playhead = playhead;
    entry.total_frames = frame_count;
    entry.timestamp = now;
    dirty_ = true;
}

bool PlaybackHistory::Find(const std::string& media_path, PlaybackHistoryEntry& entry) const {
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(media_path);
    if (found == entries_.end()) return false;
    entry = found->second;
    return true;
}

bool PlaybackHistory::TakePlaybackHistoryIfChanged(PlaybackHistoryMap& copy) {
    std::lock_guard lock(mutex_);
    if (!dirty_) return false;
    if (&copy != &entries_) copy = entries_;
    dirty_ = false;
    return true;
}

PlaybackHistory& SharedPlaybackHistory() {
    static PlaybackHistory history;
    DOVRANE_MAIN_THREAD_STATIC(history);
    return history;
}

void RememberClipPosition(const std::string& media_path, int32_t playhead, int32_t frame_count) {
    using namespace std::chrono;
    const int64_t now = duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
    SharedPlaybackHistory().Remember(media_path, playhead, frame_count, now);
}
