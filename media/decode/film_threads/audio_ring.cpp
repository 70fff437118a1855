/*
 * Stores interleaved stereo frames in a fixed ring and reads them back without a lock. Writers
 * take turns through writer_mutex_, store the samples and then publish the head; ReadFrame checks
 * its index against that head before it loads a slot.
 */
#include "media/decode/film_threads/audio_ring.h"

#include <algorithm>
#include <cstdlib>
#include <new>

AudioRing::AudioRing(int64_t capacity_frames) : capacity_(std::max<int64_t>(capacity_frames, 0)) {
    if (capacity_ == 0) return;
    samples_.reset(static_cast<float*>(std::calloc(static_cast<std::size_t>(capacity_ * 2), sizeof(float))));
    if (!samples_) throw std::bad_alloc();
}

// The buffer comes from calloc, so it has to go back through free, not delete[].
void AudioRing::FreeSamples::operator()(float* samples) const { std::free(samples); }

void AudioRing::StoreSample(int64_t index, float value) {
    std::atomic_ref<float>(samples_[index]).store(value, std::memory_order_relaxed);
}

float AudioRing::LoadSample(int64_t index) const {
    return std::atomic_ref<float>(samples_[index]).load(std::memory_order_relaxed);
}

void AudioRing::Write(const float* samples, int32_t count, int64_t position) {
    if (capacity_ == 0 || samples == nullptr || count <= 0 || position < 0) return;
    std::lock_guard lock(writer_mutex_);
    // Writing an oversized block whole would overwrite its own start. With capacity 100 and 250
    // frames, the first 150 are skipped and 150 to 249 stored, each in the slot of its absolute
    // position.
    const int64_t skipped = std::max<int64_t>(count - capacity_, 0);
    for (int64_t frame = skipped; frame < count; ++frame) {
        const int64_t slot = (position + frame) % capacity_;
        StoreSample(slot * 2, samples[frame * 2]);
        StoreSample(slot * 2 + 1, samples[frame * 2 + 1]);
    }
    // Pairs with the acquire load in WriteHead: a reader that sees the new head also sees the
    // samples stored before it.
    write_head_.store(position + count, std::memory_order_release);
}

void AudioRing::SetWriteHead(int64_t head) {
    std::lock_guard lock(writer_mutex_);
    write_head_.store(head, std::memory_order_release);
}

void AudioRing::Clear() {
    std::lock_guard lock(writer_mutex_);
    for (int64_t i = 0; i < capacity_ * 2; ++i) StoreSample(i, 0.0f);
}

bool AudioRing::ReadFrame(int64_t index, bool any_age, float& left, float& right) const {
    if (capacity_ == 0 || index < 0) return false;
    if (!any_age) {
        const int64_t head = WriteHead();
        // With capacity 100 and head 250, indexes 151 to 249 pass. Index 150 is refused because it
        // shares slot 50 with frame 250, the next to be written.
        if (index >= head || head - index >= capacity_) return false;
    }
    const int64_t slot = index % capacity_;
    left = LoadSample(slot * 2);
    right = LoadSample(slot * 2 + 1);
    return true;
}

void ReadMonoSamples(const AudioRing& ring, int64_t position, float* out, int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        float left = 0.0f, right = 0.0f;
        // Left 0.2 and right 0.6 give 0.4; positions before 0 give silence. out needs room for
        // count floats.
        out[k] = position + k >= 0 && ring.ReadFrame(position + k, false, left, right) ? (left + right) * 0.5f : 0.0f;
    }
}
