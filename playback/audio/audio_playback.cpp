/*
 * Mixes one sample frame from track A and, while comparing, track B. Sound is added to what left
 * and right already hold, so the caller must set them first.
 */
#include "playback/audio/audio_playback.h"

namespace {

void AddRingFrame(const AudioRing& ring, int64_t index, bool reverse, float& left, float& right) {
    float l = 0.0f;
    float r = 0.0f;
    if (!ring.ReadFrame(index, reverse, l, r)) return;
    left += l;
    right += r;
}

}  // namespace

void PlaybackAudio::SampleAt(int64_t index, float& left, float& right) const {
    if (index < 0) return;
    if (speaker_a && ring_a != nullptr && ring_a->CapacityFrames() > 0) {
        // The whole track serves what it holds; past its end the ring may still hold sound.
        const auto whole_frames = whole_a ? static_cast<int64_t>(whole_a->size() / 2) : 0;
        // Two floats make a frame: frame 100 is read from elements 200 and 201. An absent whole
        // track counts as 0 frames and sends each index to the ring.
        if (index < whole_frames) {
            left += (*whole_a)[static_cast<std::size_t>(index) * 2];
            right += (*whole_a)[static_cast<std::size_t>(index) * 2 + 1];
        } else {
            AddRingFrame(*ring_a, index, reverse, left, right);
        }
    }
    if (compare_on && speaker_b && ring_b != nullptr && ring_b->CapacityFrames() > 0) {
        AddRingFrame(*ring_b, index, reverse, left, right);
    }
}
