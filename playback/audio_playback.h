#pragma once
// The sound the audio callback plays: track A from its whole decoded track or
// its ring, plus track B's ring while comparing. The playback side publishes an
// immutable PlaybackAudio whenever a source or a switch changes; the callback
// takes the current one once per buffer and then reads sample frames from it
// without taking any lock.
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "playback/audio_ring.h"

// Sample frames per second of everything the player plays.
inline constexpr int32_t kPlaybackAudioRate = 48000;

struct PlaybackAudio {
    std::shared_ptr<const AudioRing> ring_a;                // null or capacity 0: A has no sound
    std::shared_ptr<const std::vector<float>> whole_a;      // A's whole track, interleaved; null when not kept whole
    std::shared_ptr<const AudioRing> ring_b;
    bool speaker_a = true;
    bool speaker_b = true;
    bool compare_on = false;  // B is heard only while the A/B compare is on
    bool reverse = false;     // reverse playback reads the rings without the window test

    // Adds the sound at absolute sample frame `index` to `left` and `right`; a
    // frame outside what the tracks hold adds nothing.
    void SampleAt(int64_t index, float& left, float& right) const;
};

// The hand-over between the playback side (main thread) and the callback.
class PlaybackAudioFeed {
public:
    PlaybackAudioFeed();
    // Main thread. The replaced sound is kept until the next publish, so that
    // its buffers are freed here rather than on the device's thread.
    void Publish(PlaybackAudio audio);
    std::shared_ptr<const PlaybackAudio> Current() const;

    // The absolute sample frame the callback plays next ("position_frames").
    std::atomic<int64_t> read_position{0};

private:
    std::atomic<std::shared_ptr<const PlaybackAudio>> current_;
    std::shared_ptr<const PlaybackAudio> retired_;
};

// The audio callback's mixer: fills `frames` interleaved stereo frames from the
// read position onwards and moves the position past them.
void MixPlaybackAudio(PlaybackAudioFeed& feed, float* out, int32_t frames);
