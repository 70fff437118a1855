/*
 * Runs step loads on a worker thread and hands the results back through an inbox. A start call
 * files a job under the loader's mutex, the worker takes jobs out one at a time and runs them
 * unlocked, and TakeFinishedStepsLoads empties the inbox. StepsLoading rises when a load starts
 * and falls by one for each result taken, so a counted load has to file exactly one result or the
 * count drifts. The worker ends when it finds no job, and the next start call launches another.
 */
#include "versions/steps_load.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "foundation/owned_threads.h"
#include "foundation/paths.h"
#include "versions/step_playlist_file.h"

namespace {

// A whole-stack build, taken over by the worker.
struct StackLoadJob {
    std::vector<StepSpec> specs;
    StepsStack::Step screen_step;
    int32_t wanted_current = -1;
    // Comes back unchanged in the result, so the taker can tell which request it answers.
    uint64_t token = 0;
    std::vector<ShotSteps::Synonyms> synonyms;
};

// One step read from a playlist file.
struct StepLoadJob {
    std::string path;
    std::string name;  // may be empty
    std::vector<ShotSteps::Synonyms> synonyms;
    uint64_t token = 0;
};

// Limits the jobs still waiting; the one the worker is running has already left the queue.
constexpr std::size_t kStepJobQueue = kMaxSteps;

// Never destroyed: a worker left running at close may still use it while the process exits.
struct StepsLoader {
    std::mutex mutex;
    std::condition_variable wake;
    std::optional<StackLoadJob> stack_slot;
    std::deque<StepLoadJob> step_jobs;
    bool busy = false;  // a worker thread serves the jobs
    std::vector<StepsLoadResult> inbox;
    // The number of results in the inbox, changed only under the mutex along with it. It is atomic
    // so that the taker can see an empty inbox without locking.
    std::atomic<int32_t> ready{0};
};

StepsLoader& Loader() {
    static auto* loader = new StepsLoader;
    return *loader;
}

StepsLoadResult RunJob(const StackLoadJob& job) {
    StepsLoadResult result = BuildStackFromSpecs(job.specs, job.screen_step, job.wanted_current, job.synonyms);
    result.token = job.token;
    return result;
}

// The result's whole flag stays false, which marks it as a single step rather than a stack.
StepsLoadResult RunJob(const StepLoadJob& job) {
    StepsLoadResult result;
    result.token = job.token;
    StepsReadPlaylistFile(job.path, job.name, job.synonyms, result.step, result.message, &result.row_refusal);
    return result;
}

// Runs the jobs and ends when none is left, so an idle player holds no
// thread and the close has only a running load to wait for.
void WorkerLoop() {
    StepsLoader& loader = Loader();
    for (;;) {
        std::optional<StackLoadJob> stack_job;
        std::optional<StepLoadJob> step_job;
        {
            std::lock_guard<std::mutex> lock(loader.mutex);
            // Finding no job and clearing busy happen under one lock. A request filed before it is
            // seen here, and one filed after it sees busy false and starts a new worker, so no job
            // is left stranded.
            if (!loader.stack_slot && loader.step_jobs.empty()) {
                loader.busy = false;
                loader.wake.notify_all();
                return;
            }
            if (loader.stack_slot) {
                stack_job = std::move(loader.stack_slot);
                // Moving out of an optional leaves it engaged, so without the reset the slot would
                // still look full and the loop would run an emptied job again.
                loader.stack_slot.reset();
            } else {
                step_job = std::move(loader.step_jobs.front());
                loader.step_jobs.pop_front();
            }
            loader.busy = true;
        }
        // Runs after the lock is released: a slow read then does not hold up the start calls, and
        // PostStepsLoadResult takes the same non-recursive mutex itself.
        PostStepsLoadResult(stack_job ? RunJob(*stack_job) : RunJob(*step_job));
    }
}

// The caller holds the mutex and files its job before letting go. A new worker blocks on that
// mutex first, so it cannot find the queue empty and quit before the job is there.
void EnsureWorkerLocked(StepsLoader& loader) {
    if (loader.busy) return;
    StartOwnedThread("qj-steps-load", WorkerLoop);
    loader.busy = true;
}

}  // namespace

// Does not touch StepsLoading: the load must have been counted when it started, because taking the
// result subtracts one.
void PostStepsLoadResult(StepsLoadResult result) {
    StepsLoader& loader = Loader();
    std::lock_guard<std::mutex> lock(loader.mutex);
    loader.inbox.push_back(std::move(result));
    loader.ready.fetch_add(1);
}

// Finished loads count until they are taken, and a waiting whole-stack load counts as one. With 4
// steps and 2 loads the sum is 6, so another step is refused.
bool CanAddStep(std::string& message) {
    if (static_cast<int32_t>(TheStepsStack().steps.size()) + StepsLoading().load() < kMaxSteps) return true;
    message = "a stack holds " + std::to_string(kMaxSteps) + " steps at most";
    return false;
}

std::atomic<int32_t>& StepsLoading() {
    static std::atomic<int32_t> loading{0};
    return loading;
}

StepsStack::Step StepFromPaths(const std::vector<std::string>& paths, const std::string& name,
                               const std::vector<ShotSteps::Synonyms>& synonyms, int number, std::string& row_refusal) {
    StepsStack::Step step;
    step.source = "api";
    for (const std::string& given : paths) {
        std::string reason;
        StepsStack::Row row;
        row.path = StepRowPath(given, {}, reason);
        row.name = FileNameAfterSeparator(row.path, false);
        if (!reason.empty() && row_refusal.empty())
            row_refusal = "line " + std::to_string(step.rows.size() + 1) + ": " + reason;
        // A refused path still gets its row, so the paths after it keep their line numbers.
        step.rows.push_back(std::move(row));
    }
    step.name = name.empty() ? GuessStepName(step.rows, {}, synonyms, number) : name;
    return step;
}

// On failure the result comes back with the steps added so far and a message, so the message has
// to be checked before the stack is used.
StepsLoadResult BuildStackFromSpecs(const std::vector<StepSpec>& specs, const StepsStack::Step& screen_step,
                                    int32_t wanted_current, const std::vector<ShotSteps::Synonyms>& synonyms) {
    StepsLoadResult result;
    result.whole = true;
    for (const StepSpec& spec : specs) {
        StepsStack::Step step;
        if (spec.current) {
            step = screen_step;
            if (!spec.name.empty()) step.name = spec.name;
        } else if (!spec.playlist.empty()) {
            // The refusal pointer is handed over only while no refusal is recorded, so a later
            // playlist cannot overwrite the first one.
            if (!StepsReadPlaylistFile(spec.playlist, spec.name, synonyms, step, result.message,
                                       result.row_refusal.empty() ? &result.row_refusal : nullptr))
                return result;
        } else {
            const int number = static_cast<int>(result.stack.steps.size()) + 1;
            step = StepFromPaths(spec.rows, spec.name, synonyms, number, result.row_refusal);
        }
        if (!result.stack.AddStep(std::move(step), result.message)) return result;
    }
    const int32_t count = static_cast<int32_t>(result.stack.steps.size());
    // A wanted index outside the built stack, such as 5 with 3 steps, falls back to the clock
    // step.
    if (wanted_current >= 0 && wanted_current < count) result.stack.current = wanted_current;
    else if (result.stack.clock >= 0)
        result.stack.current = result.stack.clock;
    return result;
}

// The load is counted only when the slot is empty, because a replaced build files no result and a
// second count would never be taken back. A build already running has left the slot, so it
// finishes and files its own result beside the new one.
void StartStackLoad(std::vector<StepSpec> specs, StepsStack::Step screen_step, int32_t wanted_current, uint64_t token,
                    std::vector<ShotSteps::Synonyms> synonyms) {
    StepsLoader& loader = Loader();
    std::lock_guard<std::mutex> lock(loader.mutex);
    EnsureWorkerLocked(loader);
    // A build still waiting is replaced: only the newest stack is wanted.
    if (!loader.stack_slot) StepsLoading().fetch_add(1);
    loader.stack_slot =
        StackLoadJob{std::move(specs), std::move(screen_step), wanted_current, token, std::move(synonyms)};
    loader.wake.notify_all();
}

void StartStepLoad(const std::string& path, const std::string& name, uint64_t token,
                   std::vector<ShotSteps::Synonyms> synonyms) {
    StepsLoader& loader = Loader();
    std::lock_guard<std::mutex> lock(loader.mutex);
    EnsureWorkerLocked(loader);
    // Counted before the queue check because a refusal files a result too, and taking that result
    // lowers the count again.
    StepsLoading().fetch_add(1);
    if (loader.step_jobs.size() >= kStepJobQueue) {
        StepsLoadResult refused;
        refused.token = token;
        refused.message = "too many playlists are being read";
        // Filed directly, since PostStepsLoadResult would lock the mutex this function already
        // holds.
        loader.inbox.push_back(std::move(refused));
        loader.ready.fetch_add(1);
        return;
    }
    loader.step_jobs.push_back(StepLoadJob{path, name, std::move(synonyms), token});
    loader.wake.notify_all();
}

std::vector<StepsLoadResult> TakeFinishedStepsLoads() {
    StepsLoader& loader = Loader();
    // A result posted just after this read is not lost; it waits for the next call.
    if (loader.ready.load() == 0) return {};
    std::vector<StepsLoadResult> results;
    {
        std::lock_guard<std::mutex> lock(loader.mutex);
        // The swap empties the inbox in one step, so the worker is held up only briefly.
        results.swap(loader.inbox);
        loader.ready.store(0);
    }
    StepsLoading().fetch_sub(static_cast<int32_t>(results.size()));
    return results;
}
