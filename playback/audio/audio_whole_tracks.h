#pragma once
// Whole decoded sound tracks kept in memory, so that a clip that fits plays
// from memory instead of the streaming ring, and the one of them that belongs
// to the clip on screen (the current clip audio the audio callback reads).
// The cache holds at most a budget of bytes and drops the least recently
// filed or taken tracks first, always keeping the newest. One mutex (the
// audio mutex) guards the cache and the current clip audio; the audio
// callback holds it only to copy the current samples' shared pointer.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One sample frame is 2 floats (left, right): 8 bytes.
inline constexpr int64_t kAudioFrameBytes = 8;
// A track stays whole when its frames fit in 1 GiB: 134,217,728 frames, about 46.6 minutes.
inline constexpr int64_t kWholeAudioTrackBudgetBytes = int64_t{1} << 30;
inline constexpr int64_t kWholeAudioTrackBudgetFrames = kWholeAudioTrackBudgetBytes / kAudioFrameBytes;

// Interleaved stereo floats at 48 kHz.
using AudioSamples = std::shared_ptr<const std::vector<float>>;

class WholeTrackAudioCache {
public:
    explicit WholeTrackAudioCache(int64_t budget_bytes = kWholeAudioTrackBudgetBytes);

    // Files the track under the clip's key (replacing an older one, moving the
    // key to the newest place), drops the oldest others until the cache fits
    // its budget, and makes it the current clip audio when `shown_path` (the
    // clip on screen) has the same key. Empty samples change nothing.
    void Keep(const std::string& path, AudioSamples samples, const std::string& shown_path);
    // On a hit makes the entry the current clip audio, moves its key to the
    // newest place and gives true.
    bool TakeIntoCurrent(const std::string& path);
    // Empties the current clip audio (another row is being loaded).
    void ClearCurrent();

    // The current clip audio's samples; null when none.
    AudioSamples CurrentSamples() const;
    std::string CurrentKey() const;
    // The track kept for the path, without touching the order; null when none.
    AudioSamples Find(const std::string& path) const;

private:
    int64_t budget_bytes_;
    mutable std::mutex mutex_;
    std::map<std::string, AudioSamples> entries_;
    std::deque<std::string> order_;  // oldest first
    int64_t bytes_ = 0;
    std::string current_key_;
    AudioSamples current_samples_;
};

// The process's cache.
WholeTrackAudioCache& WholeAudioTracks();

// Files a clip's whole decoded track in the process's cache; it becomes the
// current clip audio when the clip is the one on track A.
void KeepWholeTrackAudio(const std::string& path, AudioSamples samples);
// The row loader's look-up: the cached track of the clip becomes current.
bool ReuseCachedClipAudio(const std::string& path);
// The row loader's first step: no current clip audio.
void ClearCurrentClipAudio();
