#pragma once
// The one thread ("qj-tracker", a serial pool's) that talks to tracker sites.
// Jobs run one at a time in submission order; each hands back a completion that the main thread
// runs when it drains the results, so only the main thread touches the
// controller's state.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/worker_pool.h"

class TrackerWorker {
public:
    using Completion = std::function<void()>;
    // Runs on the worker; reads the cancel flag, returns what the main thread finishes.
    using Job = std::function<Completion(const std::atomic<bool>& cancel)>;

    TrackerWorker();
    ~TrackerWorker();
    TrackerWorker(const TrackerWorker&) = delete;
    TrackerWorker& operator=(const TrackerWorker&) = delete;

    // Queues a job under its state label ("connecting", "listing", ...);
    // false once the worker was stopped.
    bool Submit(const std::string& label, Job job);
    // The completions ready now, in the order their jobs ran.
    std::vector<Completion> TakeCompletions();
    // The running job's label, else the label queued last while results wait, else "idle".
    std::string StateLabel() const;
    // The running job stops at its next check; jobs queued before this call end as cancelled.
    void Cancel();
    // Stops for good: cancels, calls `interrupt` (breaks a request in flight) and
    // waits up to `patience` for the running job; queued jobs and completions
    // are dropped. A job that outlives the wait is left to end on its own.
    // True when the thread ended in time; false when it was left to end on its own.
    bool Stop(const std::function<void()>& interrupt, std::chrono::milliseconds patience);
    bool Busy() const;

private:
    struct Shared;
    static void Run(Shared& shared, const std::string& label, const Job& job, uint64_t generation,
                    const std::atomic<bool>& stop_asked);

    // Held by the jobs too: a job left to end on its own outlives the worker.
    const std::shared_ptr<Shared> shared_;
    std::unique_ptr<WorkerPool> jobs_;  // gone once stopped
};
