#include "media/cache/give_back_queue.h"

#include <algorithm>
#include <system_error>
#include <utility>

#include "foundation/thread_names.h"

namespace {

void SubtractAtomicSaturating(std::atomic<uint64_t>& value, uint64_t amount) {
    uint64_t current = value.load(std::memory_order_acquire);
    while (!value.compare_exchange_weak(current, current - std::min(current, amount), std::memory_order_acq_rel)) {}
}

}  // namespace

GiveBackQueue::~GiveBackQueue() { Stop(); }

void GiveBackQueue::Enqueue(std::vector<PixelBuffer> buffers, std::atomic<uint64_t>* done) {
    Job job;
    job.sizes.reserve(buffers.size());
    uint64_t total = 0;
    for (const PixelBuffer& buffer : buffers) {
        // A buffer someone else still holds frees nothing when we drop it.
        const uint64_t size = buffer && buffer.use_count() == 1 ? buffer->capacity() : 0;
        job.sizes.push_back(size);
        total += size;
    }
    job.buffers = std::move(buffers);
    job.done = done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!stop_) {
            if (!worker_.joinable()) {
                try {
                    worker_ = StartNamedThread("qj-cache-give-back", &GiveBackQueue::WorkerLoop, this);
                } catch (const std::system_error&) {
                    // No thread: the buffers are freed on this thread below.
                }
            }
            if (worker_.joinable()) {
                extra_held_bytes_.fetch_add(total, std::memory_order_acq_rel);
                jobs_.push_back(std::move(job));
                wake_.notify_one();
                return;
            }
        }
    }
    job.buffers.clear();
    if (job.done != nullptr) job.done->fetch_add(1, std::memory_order_acq_rel);
}

void GiveBackQueue::WorkerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopped with nothing left
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        lock.unlock();
        RunJob(job);
        lock.lock();
        busy_ = false;
    }
}

void GiveBackQueue::RunJob(Job& job) {
    for (size_t i = 0; i < job.buffers.size(); ++i) {
        SubtractAtomicSaturating(extra_held_bytes_, job.sizes[i]);
        job.buffers[i].reset();  // frees the memory when this was the last reference
    }
    if (job.done != nullptr) job.done->fetch_add(1, std::memory_order_acq_rel);
}

void GiveBackQueue::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) {
        if (worker_.get_id() == std::this_thread::get_id()) {
            worker_.detach();
        } else {
            worker_.join();
        }
    }
    std::deque<Job> left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        left.swap(jobs_);
    }
    for (Job& job : left) RunJob(job);
}

bool GiveBackQueue::IsIdle() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.empty() && !busy_;
}
