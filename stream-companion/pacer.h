#pragma once
// Smooth playback in the browser: the media clock stamps pictures of a
// playing clip at its frame rate (pulled gently towards their read times), and
// the pacer holds each such access unit until its stamp plus an adaptive delay.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/worker_pool.h"
#include "stream-companion/encoder_process.h"
#include "stream-companion/shm_reader.h"

using PaceClock = std::chrono::steady_clock;
using PaceTime = PaceClock::time_point;

// Stamps travel through the encoder as whole milliseconds of the steady clock.
inline int64_t PaceMs(PaceTime t) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

class MediaClock {
public:
    // The stamp of a picture read at `now`; `paced` when stamped at the frame rate.
    PaceTime Stamp(PaceTime now, bool repeat, const ShmFrameInfo& info, bool& paced);
    uint64_t resyncs = 0;

private:
    PaceTime Guarded(PaceTime candidate) const;
    bool active_ = false;
    PaceTime last_{};
    int64_t last_frame_ = 0;
};

class Pacer {
public:
    using Send = std::function<void(const EncodedAU&, PaceTime out)>;
    Pacer(
        Send send, std::function<PaceTime()> now = [] { return PaceClock::now(); });
    ~Pacer() { Close(); }
    void Mark(PaceTime stamp, bool paced);
    // Called for every access unit; blocks while 64 are queued.
    void Push(const EncodedAU& au, PaceTime out);
    // Ends a wait at once; everything queued goes out without delay.
    void Close();
    void Observe(std::chrono::nanoseconds sample);
    bool IsPaced(int64_t stamp_ms);

    std::atomic<uint64_t> held{0}, overdue{0};
    std::atomic<int64_t> delay_ms{40};

private:
    struct Item {
        EncodedAU au;
        PaceTime out;
    };
    void Run();
    void Handle(const Item& item);

    Send send_;
    std::function<PaceTime()> now_;
    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<Item> in_;
    bool quit_ = false;
    std::deque<std::pair<int64_t, bool>> marks_;
    std::chrono::nanoseconds delay_ = std::chrono::milliseconds(40);
    std::deque<std::chrono::nanoseconds> late_;
    std::unique_ptr<WorkerPool> task_;
};
