#include "media/gpu/cpu_twin_slot.h"

#include <utility>

// Joined, not stopped: a twin asked for and not yet begun is still made.
CpuTwinSlot::~CpuTwinSlot() { worker.Join(); }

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
    std::lock_guard lock(slot.mutex);
    if (slot.key == job.key && (slot.ready || slot.twin)) return slot.twin;
    if (slot.busy) return nullptr;
    // With no thread to be had the twin is asked for again later.
    slot.busy = slot.worker.Queue([job = std::move(job), &slot]() mutable { CpuTwinWorker(std::move(job), slot); });
    return nullptr;
}
