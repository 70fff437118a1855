/*
 * Keeps whole tracks in a list ordered by when they were filed, under one mutex. Filing a track
 * may push out the oldest ones; looking one up leaves the order as it is.
 */
#include "playback/audio_whole_tracks.h"

#include <algorithm>
#include <utility>

#include "foundation/paths.h"

namespace {

int64_t BytesOf(const AudioSamples& samples) {
    return samples ? static_cast<int64_t>(samples->size() * sizeof(float)) : 0;
}

}  // namespace

WholeAudioTrackStore::WholeAudioTrackStore(int64_t budget_bytes) : budget_bytes_(budget_bytes) {}

void WholeAudioTrackStore::Keep(const std::string& path, AudioSamples samples) {
    if (!samples) return;
    std::string key = NormalizePathKey(path);
    std::lock_guard lock(mutex_);
    // Removing the old entry first keeps keys unique and moves a refiled clip to the newest place.
    std::erase_if(entries_, [&key](const Entry& entry) { return entry.key == key; });
    entries_.push_back({std::move(key), std::move(samples)});
    int64_t held = 0;
    for (const Entry& entry : entries_) held += BytesOf(entry.samples);
    // With a budget of 100 and tracks of 60, 30 and 50, dropping the 60 leaves 80 and stops. The
    // last entry is never dropped, even if it alone exceeds the budget.
    std::size_t drop = 0;
    while (held > budget_bytes_ && drop + 1 < entries_.size()) held -= BytesOf(entries_[drop++].samples);
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(drop));
}

AudioSamples WholeAudioTrackStore::Find(const std::string& path) const {
    const std::string key = NormalizePathKey(path);
    std::lock_guard lock(mutex_);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&key](const Entry& entry) { return entry.key == key; });
    // The caller shares ownership, so the samples stay valid after the store drops the track.
    return found == entries_.end() ? nullptr : found->samples;
}

int64_t WholeAudioTrackStore::BytesHeld() const {
    std::lock_guard lock(mutex_);
    int64_t held = 0;
    for (const Entry& entry : entries_) held += BytesOf(entry.samples);
    return held;
}

WholeAudioTrackStore& WholeAudioTracks() {
    static WholeAudioTrackStore store;
    return store;
}

void KeepWholeAudioTrack(const std::string& path, AudioSamples samples) {
    WholeAudioTracks().Keep(path, std::move(samples));
}
