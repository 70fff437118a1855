#pragma once
// Decoded frames on their way to the main loop: decode workers, film threads
// and fills push shared frames here; the main loop alone takes them and puts
// them into the RAM cache. Lock-free, many producers, any number of consumers.
#include <cstddef>

#include <concurrentqueue/concurrentqueue.h>

#include "model/frame_data.h"

class FrameReadyQueue {
public:
    void Push(FrameDataPtr frame) { queue_.enqueue(std::move(frame)); }
    bool TryPop(FrameDataPtr& frame) { return queue_.try_dequeue(frame); }
    std::size_t SizeApprox() const { return queue_.size_approx(); }

private:
    moodycamel::ConcurrentQueue<FrameDataPtr> queue_;
};

// The process's one queue.
FrameReadyQueue& FramesReady();
