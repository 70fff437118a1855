#pragma once
// Whole decoded sound tracks kept in memory, so that a clip that fits plays
// from memory instead of the streaming ring. The store holds at most a budget
// of samples and drops the oldest tracks first, always keeping the newest.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One sample frame is 2 floats (left, right): 8 bytes.
inline constexpr int64_t kAudioFrameBytes = 8;
// A track stays whole when its frames fit in 1 GiB: 134,217,728 frames, about 46.6 minutes.
inline constexpr int64_t kWholeAudioTrackBudgetBytes = int64_t{1} << 30;
inline constexpr int64_t kWholeAudioTrackBudgetFrames = kWholeAudioTrackBudgetBytes / kAudioFrameBytes;

using AudioSamples = std::shared_ptr<const std::vector<float>>;

class WholeAudioTrackStore {
public:
    explicit WholeAudioTrackStore(int64_t budget_bytes = kWholeAudioTrackBudgetBytes);

    // Files the track under the clip's path (replacing an older one), then
    // drops the oldest others until the store fits its budget.
    void Keep(const std::string& path, AudioSamples samples);
    // The track kept for the path; null when none.
    AudioSamples Find(const std::string& path) const;
    int64_t BytesHeld() const;

private:
    struct Entry {
        std::string key;
        AudioSamples samples;
    };
    int64_t budget_bytes_;
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;  // oldest first
};

// The process's store, read by the playback side when a clip goes on screen.
WholeAudioTrackStore& WholeAudioTracks();

// Files a clip's whole decoded track in the process's store.
void KeepWholeAudioTrack(const std::string& path, AudioSamples samples);
