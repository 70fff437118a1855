/*
 * Adds up the sound of tracks A and B for one sample frame and hands immutable source sets from
 * the main thread to the callback. The mixer takes one set per buffer, so a publish in between is
 * heard from the next buffer on.
 */
#include "playback/audio_playback.h"

#include <utility>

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
    if (speaker_a && ring_a && ring_a->CapacityFrames() > 0) {
        if (whole_a) {
            // Two floats make a frame; past the track's end A adds nothing and does not fall back
            // to the ring.
            const auto frames = static_cast<int64_t>(whole_a->size() / 2);
            if (index < frames) {
                left += (*whole_a)[static_cast<std::size_t>(index) * 2];
                right += (*whole_a)[static_cast<std::size_t>(index) * 2 + 1];
            }
        } else {
            AddRingFrame(*ring_a, index, reverse, left, right);
        }
    }
    if (compare_on && speaker_b && ring_b && ring_b->CapacityFrames() > 0) {
        AddRingFrame(*ring_b, index, reverse, left, right);
    }
}

PlaybackAudioFeed::PlaybackAudioFeed() : current_(std::make_shared<const PlaybackAudio>()) {}

void PlaybackAudioFeed::Publish(PlaybackAudio audio) {
    // Overwriting the retired set releases the one from two publishes ago.
    retired_ = current_.exchange(std::make_shared<const PlaybackAudio>(std::move(audio)), std::memory_order_acq_rel);
}

std::shared_ptr<const PlaybackAudio> PlaybackAudioFeed::Current() const {
    return current_.load(std::memory_order_acquire);
}

void MixPlaybackAudio(PlaybackAudioFeed& feed, float* out, int32_t frames) {
    if (out == nullptr || frames <= 0) return;
    const std::shared_ptr<const PlaybackAudio> audio = feed.Current();
    // Claims the whole range in one step, so a position stored during the mix is not overwritten
    // at its end.
    const int64_t start = feed.read_position.fetch_add(frames, std::memory_order_relaxed);
    for (int32_t k = 0; k < frames; ++k) {
        float left = 0.0f;
        float right = 0.0f;
        audio->SampleAt(start + k, left, right);
        out[k * 2] = left;
        out[k * 2 + 1] = right;
    }
}
