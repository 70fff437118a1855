#pragma once
// The one-entry hand-over of CPU twins: a frame the graphics card holds (a
// packet only its decoder opens) gets an ordinary CPU copy, made as a job of
// the family's own serial pool. A request gives the finished twin of its key,
// or null while the worker runs or once it started one; the caller asks again
// after the job's `done` woke it.
#include <functional>
#include <mutex>
#include <string>

#include "model/frame_data.h"
#include "platform/worker_pool.h"

struct CpuTwinJob {
    std::string key;
    std::function<FrameDataPtr()> make;
    std::function<void()> done;  // may be empty; runs on the worker thread
};

struct CpuTwinSlot {
    explicit CpuTwinSlot(std::string threadName)
        : threadName(std::move(threadName)), worker({.thread_name = this->threadName}) {}
    ~CpuTwinSlot();  // waits for the twin being made
    CpuTwinSlot(const CpuTwinSlot&) = delete;
    CpuTwinSlot& operator=(const CpuTwinSlot&) = delete;

    const std::string threadName;
    std::mutex mutex;
    std::string key;    // of the twin held or last started
    FrameDataPtr twin;  // null when the maker failed
    bool ready = false;
    bool busy = false;
    WorkerPool worker;  // last: goes first
};

// The worker's body: makes the twin (an exception counts as none), files it
// under the job's key, then calls `done` outside the lock.
void CpuTwinWorker(CpuTwinJob job, CpuTwinSlot& slot);

// The twin of `job.key` when the slot holds it (null when its maker failed:
// a key is made once until another key is asked for); else null while a
// worker runs; otherwise starts a worker for the job and gives null.
FrameDataPtr RequestCpuTwin(CpuTwinSlot& slot, CpuTwinJob job);
