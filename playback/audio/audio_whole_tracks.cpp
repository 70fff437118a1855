/*
 * Keeps whole decoded tracks by normalized path within a byte budget, dropping the least recently
 * used first. One mutex guards the entries, their order, the byte count and the current track,
 * which is a shared pointer of its own. Extraction adds tracks through KeepWholeTrackAudio;
 * ReuseCachedClipAudio makes a kept one current again without decoding.
 */
#include "playback/audio/audio_whole_tracks.h"

#include <algorithm>
#include <utility>

#include "foundation/paths.h"
#include "media/decode/film_threads/film_thread_shared.h"

namespace {

int64_t BytesOf(const AudioSamples& samples) {
    return samples ? static_cast<int64_t>(samples->size() * sizeof(float)) : 0;
}

void MoveToBack(std::deque<std::string>& order, const std::string& key) {
    std::erase(order, key);
    order.push_back(key);
}

}  // namespace

WholeTrackAudioCache::WholeTrackAudioCache(int64_t budget_bytes) : budget_bytes_(budget_bytes) {}

void WholeTrackAudioCache::Keep(const std::string& path, AudioSamples samples, const std::string& shown_path) {
    if (!samples || samples->empty()) return;
    const std::string key = NormalizePathKey(path);
    const bool shown = !shown_path.empty() && NormalizePathKey(shown_path) == key;
    std::lock_guard lock(mutex_);
    // A track kept again replaces its old entry, whose bytes must come off first or the total
    // would count both.
    if (const auto old = entries_.find(key); old != entries_.end()) bytes_ -= BytesOf(old->second);
    entries_[key] = samples;
    MoveToBack(order_, key);
    bytes_ += BytesOf(samples);
    // The newest track is at the back and the last entry is not dropped, so one track larger than
    // the budget still stays. Each key in the order has an entry, so the lookup below succeeds.
    while (bytes_ > budget_bytes_ && order_.size() > 1) {
        const auto oldest = entries_.find(order_.front());
        bytes_ -= BytesOf(oldest->second);
        entries_.erase(oldest);
        order_.pop_front();
    }
    if (shown) {
        current_key_ = key;
        current_samples_ = std::move(samples);
    }
}

bool WholeTrackAudioCache::TakeIntoCurrent(const std::string& path) {
    const std::string key = NormalizePathKey(path);
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    if (found == entries_.end()) return false;
    current_key_ = key;
    // Shares the samples with the entry: if the entry is dropped later, the current track stays
    // alive, though its bytes are no longer counted.
    current_samples_ = found->second;
    MoveToBack(order_, key);
    return true;
}

void WholeTrackAudioCache::ClearCurrent() {
    // Declared before the lock, so it is destroyed after it; freeing a large track then does not
    // make other threads wait for the mutex.
    AudioSamples released;  // freed after the lock is let go
    std::lock_guard lock(mutex_);
    current_key_.clear();
    released = std::move(current_samples_);
}

AudioSamples WholeTrackAudioCache::CurrentSamples() const {
    std::lock_guard lock(mutex_);
    return current_samples_;
}

std::string WholeTrackAudioCache::CurrentKey() const {
    std::lock_guard lock(mutex_);
    return current_key_;
}

AudioSamples WholeTrackAudioCache::Find(const std::string& path) const {
    const std::string key = NormalizePathKey(path);
    std::lock_guard lock(mutex_);
    const auto found = entries_.find(key);
    return found == entries_.end() ? nullptr : found->second;
}

WholeTrackAudioCache& WholeAudioTracks() {
    static WholeTrackAudioCache cache;
    return cache;
}

void KeepWholeTrackAudio(const std::string& path, AudioSamples samples) {
    // The clip on track A is read under the player's path lock, released before the audio mutex.
    const std::string shown = FilmThreads().TargetVideo(kFilmTrackA);
    WholeAudioTracks().Keep(path, std::move(samples), shown);
}

bool ReuseCachedClipAudio(const std::string& path) { return WholeAudioTracks().TakeIntoCurrent(path); }

void ClearCurrentClipAudio() { WholeAudioTracks().ClearCurrent(); }
