#include "media/cache/give_back_queue.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

void SubtractAtomicSaturating(std::atomic<uint64_t>& value, uint64_t amount) {
    uint64_t current = value.load(std::memory_order_acquire);
    while (!value.compare_exchange_weak(current, current - std::min(current, amount), std::memory_order_acq_rel)) {}
}

}  // namespace

// Frees its buffers when run, or when it goes unrun (a stop dropped it, or
// no thread took it), so that every buffer handed over is freed and counted.
struct GiveBackQueue::Job {
    Job(std::atomic<uint64_t>& held, std::vector<PixelBuffer> given, std::atomic<uint64_t>* done)
        : extra_held_bytes(held), buffers(std::move(given)), done(done) {
        sizes.reserve(buffers.size());
        for (const PixelBuffer& buffer : buffers) {
            // A buffer someone else still holds frees nothing when we drop it.
            sizes.push_back(buffer && buffer.use_count() == 1 ? buffer->capacity() : 0);
        }
    }
    ~Job() { Free(); }
    Job(const Job&) = delete;
    Job& operator=(const Job&) = delete;

    uint64_t Total() const {
        uint64_t total = 0;
        for (const uint64_t size : sizes) total += size;
        return total;
    }

    void Free() {
        if (freed) return;
        freed = true;
        for (size_t i = 0; i < buffers.size(); ++i) {
            SubtractAtomicSaturating(extra_held_bytes, sizes[i]);
            buffers[i].reset();  // frees the memory when this was the last reference
        }
        if (done != nullptr) done->fetch_add(1, std::memory_order_acq_rel);
    }

    std::atomic<uint64_t>& extra_held_bytes;
    std::vector<PixelBuffer> buffers;
    std::vector<uint64_t> sizes;  // parallel to buffers
    std::atomic<uint64_t>* done = nullptr;
    bool freed = false;
};

GiveBackQueue::~GiveBackQueue() { Stop(); }

void GiveBackQueue::Enqueue(std::vector<PixelBuffer> buffers, std::atomic<uint64_t>* done) {
    auto job = std::make_shared<Job>(extra_held_bytes_, std::move(buffers), done);
    extra_held_bytes_.fetch_add(job->Total(), std::memory_order_acq_rel);
    // Refused (stopped, or no thread): the job goes here and frees its buffers on this thread.
    worker_.Queue([job = std::move(job)] { job->Free(); });
}

void GiveBackQueue::Stop() {
    worker_.Stop(std::chrono::milliseconds(0));
    worker_.Join();
}

bool GiveBackQueue::IsIdle() const { return worker_.Busy() == 0; }
