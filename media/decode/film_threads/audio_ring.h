#pragma once
// A ring of 48 kHz stereo float sound that a film decoder fills at absolute
// sample positions while the audio callback reads behind it. Frame i lives in
// slot i mod capacity; the write head is the absolute index one past the last
// frame written. Writers (the film thread, and the zero-fill when another clip
// becomes current) take the ring's own lock; the callback takes none: samples
// are relaxed atomics and the head is published with release order after the
// samples it covers, so a reader that keeps inside the window
// (head - capacity, head) sees whole frames.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class AudioRing {
public:
    // `capacity_frames` stereo frames, zero-filled; 0 makes a ring that holds nothing.
    explicit AudioRing(int64_t capacity_frames);

    int64_t CapacityFrames() const { return capacity_; }
    int64_t WriteHead() const { return write_head_.load(std::memory_order_acquire); }

    // Writes `count` interleaved frames that start at absolute frame `position`
    // and moves the head to position + count. When more than the capacity
    // comes at once only the newest frames are kept. The decoder's audio sink
    // has this shape.
    void Write(const float* samples, int32_t count, int64_t position);
    // Moves the head without writing (a clip opened, or a seek).
    void SetWriteHead(int64_t head);
    // Zero-fills every slot; the head stays.
    void Clear();

    // True with the frame at absolute index `index` when the window holds it:
    // below the head and less than the capacity behind it. `any_age` skips
    // the window test (reverse playback reads whatever the slot holds).
    bool ReadFrame(int64_t index, bool any_age, float& left, float& right) const;

private:
    struct FreeSamples {
        void operator()(float* samples) const;
    };
    void StoreSample(int64_t index, float value);
    float LoadSample(int64_t index) const;

    int64_t capacity_ = 0;
    // Plain floats reached through atomic_ref: a large calloc comes as the
    // system's untouched zero pages, so a new ring costs no zero-fill.
    std::unique_ptr<float[], FreeSamples> samples_;
    std::atomic<int64_t> write_head_{0};
    std::mutex writer_mutex_;
};

// `count` mono samples ((left + right) / 2) from absolute frame `position`
// on; a frame the ring does not hold (not yet written, or already written
// over) reads as silence, whichever way the sound plays.
void ReadMonoSamples(const AudioRing& ring, int64_t position, float* out, int32_t count);
