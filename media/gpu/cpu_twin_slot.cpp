#include "media/gpu/cpu_twin_slot.h"

#include <system_error>
#include <utility>

#include "platform/threads.h"

CpuTwinSlot::~CpuTwinSlot() {
    std::thread last;
    {
        std::lock_guard lock(mutex);
        last = std::move(worker);
    }
    if (last.joinable()) last.join();
}

void CpuTwinWorker(CpuTwinJob job, CpuTwinSlot& slot) {
    FrameDataPtr made;
    try {
        if (job.make) made = job.make();
    } catch (...) {
        made = nullptr;
    }
    {
        std::lock_guard lock(slot.mutex);
        slot.key = job.key;
        slot.twin = std::move(made);
        slot.ready = true;
        slot.busy = false;
    }
    if (job.done) job.done();
}

FrameDataPtr RequestCpuTwin(CpuTwinSlot& slot, CpuTwinJob job) {
    std::thread previous;
    {
        std::lock_guard lock(slot.mutex);
        if (slot.key == job.key && (slot.ready || slot.twin)) return slot.twin;
        if (slot.busy) return nullptr;
        previous = std::move(slot.worker);
        slot.busy = true;
    }
    // The previous worker has finished (busy was clear); joining it takes no time.
    if (previous.joinable()) previous.join();
    std::thread started;
    try {
        started = std::thread([job = std::move(job), &slot]() mutable {
            SetCurrentThreadName(slot.threadName);
            CpuTwinWorker(std::move(job), slot);
        });
    } catch (const std::system_error&) {
        std::lock_guard lock(slot.mutex);
        slot.busy = false;  // no thread to be had: asked again later
        return nullptr;
    }
    std::lock_guard lock(slot.mutex);
    slot.worker = std::move(started);
    return nullptr;
}
