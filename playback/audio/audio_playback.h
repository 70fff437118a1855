#pragma once
// Where the audio callback reads one sample frame of the sound it plays:
// track A from its whole decoded track or its ring, plus track B's ring while
// comparing. The mixer builds one of these per device buffer (no allocation:
// the whole track is a shared pointer copied under the audio mutex, the rings
// live as long as the process) and then reads frames without any lock.
#include <cstdint>
#include <memory>
#include <vector>

#include "media/decode/film_threads/audio_ring.h"

// Sample frames per second of everything the player plays.
inline constexpr int32_t kPlaybackAudioRate = 48000;

struct PlaybackAudio {
    const AudioRing* ring_a = nullptr;                  // null or capacity 0: A has no sound
    std::shared_ptr<const std::vector<float>> whole_a;  // A's whole track, interleaved; null when not kept whole
    const AudioRing* ring_b = nullptr;
    bool speaker_a = true;
    bool speaker_b = true;
    bool compare_on = false;  // B is heard only while the A/B compare is on
    bool reverse = false;     // reverse playback reads the rings without the window test

    // Adds the sound at absolute sample frame `index` to `left` and `right`; a
    // frame outside what the tracks hold adds nothing.
    void SampleAt(int64_t index, float& left, float& right) const;
};
