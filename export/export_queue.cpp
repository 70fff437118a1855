/*
 * Runs exports one at a time on a background thread and keeps the list of tasks that feeds it.
 * PumpExportQueue hands the first waiting task to StartExportThread; ExportThreadBody runs it,
 * reports through FinishExportTask and wakes the main loop so the next pump can go on. The task
 * list and the run state have a lock each, and where both are needed the queue's is taken first.
 * Progress and the cancel request live in one shared ExportProgress, which is why a second export
 * is refused while one runs.
 */
#include "export/export_queue.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <mutex>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "export/export_checks.h"
#include "export/export_redaction.h"
#include "export/export_run.h"
#include "export/output_names.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/shell_openers.h"
#include "platform/threads.h"
#include "platform/worker_pool.h"
#include "foundation/json_text.h"

using nlohmann::json;

namespace {

// Ids start at 1, so 0 in current_task means that no task of the queue is running.
struct QueueState {
    std::mutex lock;
    std::vector<ExportTask> tasks;
    int32_t next_id = 1;
    std::atomic<int32_t> current_task{0};
};

// busy is set when a run is accepted and cleared only once its result is stored, so it also covers
// the last steps after the export itself. result_kept tells a stored result from none since the
// latest start.
struct RunState {
    std::mutex lock;
    std::atomic<bool> busy{false};
    bool result_kept = false;
    ExportResult last_result;
    ExportJob current_job;
    std::vector<std::string> batch_sources;
    std::vector<ExportResult> batch_results;
    // The one thread running exports, one job each; a stop waits for it and
    // the next export starts afresh.
    std::unique_ptr<WorkerPool> runner;
    std::function<void(const std::string&)> sink;
};

QueueState& Queue() {
    static QueueState state;
    return state;
}

// Never destroyed: a process that ends while an export runs (a library that
// calls exit(), a signal's handler) must not meet a joinable thread in a
// static destructor, which aborts instead of exiting.
RunState& Runs() {
    static RunState& state = *new RunState;
    return state;
}

// The export thread runs below normal priority so playback keeps its pace.
void LowerThisThreadPriority() { setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 5); }

// One outcome for several jobs.
ExportResult CombineBatch(const std::vector<ExportJob>& jobs, const ExportBatchResult& batch) {
    ExportResult outcome;
    outcome.ok = batch.ok;
    outcome.cancelled = batch.cancelled;
    outcome.seconds = batch.seconds;
    for (const ExportResult& result : batch.results) {
        outcome.frames_written += result.frames_written;
        // The first failure that has something to say gives the error, in the form "shot.mov:
        // message". The colon is left out when either half is empty.
        if (!result.ok && outcome.error.empty()) {
            const std::string name = result.outputs.empty() ? std::string() : ExportFileName(result.outputs.front());
            outcome.error = name.empty() || result.error.empty() ? name + result.error : name + ": " + result.error;
        }
        for (const std::string& warning : result.warnings) {
            // Clips of one batch often share a warning, so identical texts are kept once.
            if (std::find(outcome.warnings.begin(), outcome.warnings.end(), warning) == outcome.warnings.end())
                outcome.warnings.push_back(warning);
        }
        if (!result.outputs.empty()) outcome.outputs.push_back(result.outputs.front());
        // Size and encoder can hold one value only, so the last clip's win. The encoder and its
        // options are taken together, so they always come from the same clip.
        outcome.width = result.width;
        outcome.height = result.height;
        if (!result.encoder.empty()) {
            outcome.encoder = result.encoder;
            outcome.encoder_options = result.encoder_options;
        }
    }
    // Covers a batch that ended early though no clip reported an error, for example "stopped after
    // 2 of 5 clips".
    if (batch.jobs_done < static_cast<int32_t>(jobs.size()) && outcome.error.empty())
        outcome.error =
            "stopped after " + std::to_string(batch.jobs_done) + " of " + std::to_string(jobs.size()) + " clips";
    return outcome;
}

// Reads jobs.front(), so jobs must not be empty; StartExportThread refuses an empty list before a
// run begins.
std::string DoneEventLine(const ExportResult& outcome, const std::vector<ExportJob>& jobs) {
    const json event = {{"event", "export-done"},
                        {"ok", outcome.ok},
                        {"cancelled", outcome.cancelled},
                        {"error", outcome.error},
                        {"frames_written", outcome.frames_written},
                        {"output", jobs.front().output},
                        {"jobs", jobs.size()},
                        {"seconds", outcome.seconds},
                        {"encoder", outcome.encoder},
                        {"encoder_options", outcome.encoder_options}};
    return JsonText(event);
}

// Runs on the runner's thread and takes its own copies, since the caller's jobs may be gone by the
// time it starts.
void ExportThreadBody(std::vector<ExportJob> jobs, ExportFinished on_finished) {
    // Has to run on the export thread itself, because it changes the priority of the thread that
    // calls it.
    LowerThisThreadPriority();
    RunState& runs = Runs();
    ExportResult outcome;
    if (jobs.size() == 1) {
        outcome = RunExportJob(jobs.front(), &SharedExportProgress(), {});
    } else {
        const ExportBatchResult batch = RunExportBatch(jobs, &SharedExportProgress(), {});
        outcome = CombineBatch(jobs, batch);
        // Copy and scrubbing happen under one lock, so ExportStatusJson cannot see the results in
        // between.
        std::lock_guard<std::mutex> lock(runs.lock);
        runs.batch_results = batch.results;
        for (std::size_t i = 0; i < runs.batch_results.size(); ++i)
            ScrubExportResult(runs.batch_results[i], jobs[i].identity);
    }
    // Called with the outcome before scrubbing, since FinishExportTask needs the real output path
    // to find the folder and scrubs a copy of its own. It is also called without runs.lock:
    // FinishExportTask takes queue.lock, and PumpExportQueue takes the two in the opposite order.
    if (on_finished) on_finished(outcome);
    // A batch's outcome mixes texts from several jobs, so it is scrubbed with each job's identity
    // before it is stored, sent or logged.
    for (const ExportJob& job : jobs) ScrubExportResult(outcome, job.identity);
    std::function<void(const std::string&)> sink;
    {
        // The result is stored in the same locked step that clears busy, so a finished run is not
        // seen without its result. The sink is copied out and called after the lock is released;
        // called inside, a sink that asks for ExportStatusJson would wait on this lock for ever.
        std::lock_guard<std::mutex> lock(runs.lock);
        runs.last_result = outcome;
        runs.result_kept = true;
        sink = runs.sink;
        runs.busy = false;
    }
    if (sink) sink(DoneEventLine(outcome, jobs));
    // The main loop starts the next queued task on its next tick.
    RequestMainLoopWake(WakeReason::Other);
    std::string line = std::string("[Export] ") + (outcome.ok ? "done" : "failed") + ": " + jobs.front().output;
    if (!outcome.error.empty()) line += " (" + outcome.error + ")";
    (outcome.ok ? WriteInfoLog : WriteErrorLog)(line);
}

}  // namespace

const char* ExportTaskStateWord(int32_t state) {
    switch (state) {
        case kTaskRunning: return "running";
        case kTaskDone: return "done";
        case kTaskFailed: return "failed";
        case kTaskCancelled: return "cancelled";
        default: return "queued";
    }
}

ExportProgress& SharedExportProgress() {
    static ExportProgress progress;
    return progress;
}

// Only sets a flag and returns at once. StartExportThread clears it, so a request made while
// nothing runs does not cancel the next export.
void RequestExportCancel() { SharedExportProgress().cancel = true; }

void SetExportEventSink(std::function<void(const std::string& line)> sink) {
    std::lock_guard<std::mutex> lock(Runs().lock);
    Runs().sink = std::move(sink);
}

// Every job must pass the checks before anything is changed, so a refusal leaves the earlier run's
// result and progress as they were. True means that the export was queued, not that it succeeded;
// the outcome comes through on_finished and the status.
bool StartExportThread(const std::vector<ExportJob>& jobs, std::string& error, ExportFinished on_finished) {
    if (jobs.empty()) {
        error = "nothing to export";
        return false;
    }
    for (const ExportJob& job : jobs) {
        const std::vector<std::string> problems = CheckExportJob(job, true);
        if (problems.empty()) continue;
        // With several jobs the source's file name is put in front, so the user can tell which
        // clip was refused.
        error = jobs.size() > 1 ? ExportFileName(job.source) + ": " + problems.front() : problems.front();
        return false;
    }
    if (const std::string clash = FindExportOutputClash(jobs); !clash.empty()) {
        error = clash;
        return false;
    }
    RunState& runs = Runs();
    ExportProgress& progress = SharedExportProgress();
    std::lock_guard<std::mutex> lock(runs.lock);
    if (progress.running || runs.busy) {
        error = "an export is already running";
        return false;
    }
    // All of this is set before the job is queued, since the thread may start at once. Doing it
    // later could wipe out progress the export has already made or a cancel request meant for it.
    runs.busy = true;
    runs.current_job = jobs.front();
    runs.result_kept = false;
    runs.batch_results.clear();
    runs.batch_sources.clear();
    // Filled for batches only; ExportStatusJson takes an empty list to mean a single export and
    // leaves "jobs" out.
    if (jobs.size() > 1) {
        for (const ExportJob& job : jobs) runs.batch_sources.push_back(job.source);
    }
    progress.cancel = false;
    progress.frames_done = 0;
    progress.frames_total = 0;
    progress.jobs_done = 0;
    progress.jobs_total = static_cast<int32_t>(jobs.size());
    progress.running = true;
    // Made on first use, and again after StopExportThread has taken the runner away.
    if (!runs.runner) runs.runner = std::make_unique<WorkerPool>(WorkerPool::Options{.thread_name = "qj-export"});
    // The export before, if its last steps still run, ends first: the runner is serial.
    if (!runs.runner->Queue([jobs, on_finished = std::move(on_finished)] { ExportThreadBody(jobs, on_finished); })) {
        // Both flags must be undone here, because no thread will do it: left set, every later
        // start would be refused as already running.
        runs.busy = false;
        progress.running = false;
        error = "cannot start the export thread: no thread to be had";
        return false;
    }
    return true;
}

bool StartExport(const ExportJob& job, std::string& error) { return StartExportThread({job}, error); }

void StopExportThread() {
    RequestExportCancel();
    // The runner is moved out under the lock but joined after it is released, because
    // ExportThreadBody needs that same lock to store its result. For the same reason a caller must
    // not hold queue.lock: the thread's FinishExportTask would wait for it.
    std::unique_ptr<WorkerPool> runner;
    {
        std::lock_guard<std::mutex> lock(Runs().lock);
        runner = std::move(Runs().runner);
    }
    JoinAndRelease(runner);  // a job queued and not yet taken still runs
    // Cleared after the join, so the last export can still send its done event.
    SetExportEventSink({});
}

// Runs on the export thread at the end of a task. The task is looked up by id, as the list may
// have grown or shrunk while the export ran.
void FinishExportTask(int32_t id, const ExportResult& result) {
    QueueState& queue = Queue();
    std::lock_guard<std::mutex> lock(queue.lock);
    for (ExportTask& task : queue.tasks) {
        if (task.id != id) continue;
        // Cancelled is tested first, so a stopped export is shown as cancelled whether or not its
        // result says ok.
        task.state = result.cancelled ? kTaskCancelled : result.ok ? kTaskDone : kTaskFailed;
        task.frames_done = result.frames_written;
        task.seconds = result.seconds;
        task.encoder = result.encoder;
        // Taken from the unscrubbed result, because the path is tested on disk. The texts below
        // come from the scrubbed copy.
        task.folder = result.outputs.empty() ? std::string()
                                             : OutputFolderOf(result.outputs.front(), [](const std::string& path) {
                                                   std::error_code code;
                                                   return std::filesystem::is_directory(path, code);
                                               });
        ExportResult scrubbed = result;
        ScrubExportResult(scrubbed, task.job.identity);
        task.error = scrubbed.error;
        task.written = scrubbed.outputs.empty() ? std::string() : scrubbed.outputs.front();
        task.warnings.clear();
        for (const std::string& warning : scrubbed.warnings)
            task.warnings += (task.warnings.empty() ? "" : "; ") + warning;
        break;
    }
    if (queue.current_task == id) queue.current_task = 0;
}

// Meant to be called again and again: each call refreshes the running task's counters and starts
// at most one waiting task.
void PumpExportQueue() {
    QueueState& queue = Queue();
    ExportProgress& progress = SharedExportProgress();
    std::lock_guard<std::mutex> lock(queue.lock);
    for (ExportTask& task : queue.tasks) {
        if (task.state == kTaskRunning && task.id == queue.current_task) {
            task.frames_done = progress.frames_done;
            task.frames_total = progress.frames_total;
        }
    }
    // Also holds the queue back while an export started directly through StartExport is running.
    if (progress.running || Runs().busy) return;
    for (const ExportTask& task : queue.tasks) {
        if (task.state == kTaskRunning) return;
    }
    for (ExportTask& task : queue.tasks) {
        if (task.state != kTaskQueued) continue;
        task.state = kTaskRunning;
        task.frames_done = 0;
        task.frames_total = 0;
        queue.current_task = task.id;
        // The callback keeps the id and not a reference to the task, since appending or removing
        // tasks moves the elements of the vector.
        const int32_t id = task.id;
        std::string error;
        // queue.lock is held during the start, so even an export that ends at once cannot report
        // before this function is done. If the start is refused the callback never runs, so the
        // failure is recorded here; the next call goes on with the task after it.
        if (!StartExportThread({task.job}, error, [id](const ExportResult& result) { FinishExportTask(id, result); })) {
            task.state = kTaskFailed;
            task.error = error;
            queue.current_task = 0;
        }
        return;
    }
}

void AppendExportTasks(const std::vector<ExportJob>& jobs, const std::vector<std::string>& labels) {
    QueueState& queue = Queue();
    std::lock_guard<std::mutex> lock(queue.lock);
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        ExportTask task;
        // Ids only count upwards, so the id of a removed task is not given to a new one.
        task.id = queue.next_id++;
        task.name = ExportFileName(ExportFirstOutputPath(jobs[i]));
        // labels may be shorter than jobs; a missing or empty label becomes "Custom".
        task.preset = i < labels.size() && !labels[i].empty() ? labels[i] : "Custom";
        task.job = jobs[i];
        queue.tasks.push_back(std::move(task));
    }
}

void ClearFinishedExportTasks() {
    QueueState& queue = Queue();
    std::lock_guard<std::mutex> lock(queue.lock);
    std::erase_if(queue.tasks, [](const ExportTask& task) {
        return task.state == kTaskDone || task.state == kTaskFailed || task.state == kTaskCancelled;
    });
}

// A task that has started meanwhile is left alone; stopping that one is up to
// CancelRunningExportTask.
void RemoveQueuedExportTask(int32_t id) {
    QueueState& queue = Queue();
    std::lock_guard<std::mutex> lock(queue.lock);
    const auto found = std::find_if(queue.tasks.begin(), queue.tasks.end(), [id](const ExportTask& task) {
        return task.id == id && task.state == kTaskQueued;
    });
    if (found != queue.tasks.end()) queue.tasks.erase(found);
}

void CancelRunningExportTask(int32_t id) {
    QueueState& queue = Queue();
    std::lock_guard<std::mutex> lock(queue.lock);
    // The lock is held over both the test and the request. PumpExportQueue needs it to start
    // another task, so the request cannot hit the following one. The test for 0 matters because
    // current_task is 0 when nothing runs.
    if (id != 0 && queue.current_task == id) RequestExportCancel();
}

void RetryExportTask(int32_t id) {
    QueueState& queue = Queue();
    std::lock_guard<std::mutex> lock(queue.lock);
    const auto found = std::find_if(queue.tasks.begin(), queue.tasks.end(), [id](const ExportTask& task) {
        return task.id == id && (task.state == kTaskFailed || task.state == kTaskCancelled);
    });
    if (found == queue.tasks.end()) return;
    // Moved out before the erase, which destroys the element. The task keeps its id but goes to
    // the end of the list, behind the tasks already waiting.
    ExportTask task = std::move(*found);
    queue.tasks.erase(found);
    task.state = kTaskQueued;
    task.frames_done = 0;
    task.frames_total = 0;
    task.error.clear();
    task.written.clear();
    task.folder.clear();
    task.seconds = 0.0;
    queue.tasks.push_back(std::move(task));
}

void ShowExportTaskInFolder(int32_t id) {
    std::string folder;
    {
        QueueState& queue = Queue();
        std::lock_guard<std::mutex> lock(queue.lock);
        // Just the folder is copied under the lock; the disk test and the file manager are left
        // until after it, so a slow disk does not hold up the queue.
        for (const ExportTask& task : queue.tasks)
            if (task.id == id && task.state == kTaskDone) folder = task.folder;
    }
    // The folder may have gone since the export ended. OutputFolderOf then tries its parent, and
    // if that is missing too nothing is opened.
    const std::string shown = OutputFolderOf(folder, [](const std::string& path) {
        std::error_code code;
        return std::filesystem::is_directory(path, code);
    });
    if (!shown.empty()) OpenExplorerAt(shown);
}

// The copy is made while the lock is held, so the caller can walk it freely while exports go on.
std::vector<ExportTask> CopyExportTasks() {
    std::lock_guard<std::mutex> lock(Queue().lock);
    return Queue().tasks;
}

// Takes queue.lock itself, and the mutex is not recursive, so it must not be called with that lock
// held.
json ExportQueueStatusJson() {
    json tasks = json::array();
    std::lock_guard<std::mutex> lock(Queue().lock);
    for (const ExportTask& task : Queue().tasks) {
        tasks.push_back({{"id", task.id},
                         {"name", task.name},
                         {"preset", task.preset},
                         {"state", ExportTaskStateWord(task.state)},
                         {"source", task.job.source},
                         {"output", task.job.output},
                         {"frames_done", task.frames_done},
                         {"frames_total", task.frames_total},
                         {"error", task.error},
                         {"written", task.written},
                         {"seconds", task.seconds},
                         {"encoder", task.encoder}});
    }
    return tasks;
}

json ExportStatusJson() {
    // The queue part is built, and its lock released, before runs.lock is taken. Asking for it
    // later would reverse the lock order of PumpExportQueue, and the two could block each other.
    json status = {{"queue", ExportQueueStatusJson()}};
    const ExportProgress& progress = SharedExportProgress();
    RunState& runs = Runs();
    std::lock_guard<std::mutex> lock(runs.lock);
    const bool running = progress.running || runs.busy;
    std::string state = "running";
    if (!running) {
        if (!runs.result_kept) {
            state = "idle";
        } else if (!runs.last_result.ok) {
            state = "failed";
        } else {
            state = runs.last_result.cancelled ? "cancelled" : "done";
        }
    }
    status["state"] = state;
    status["frames_done"] = progress.frames_done.load();
    status["frames_total"] = progress.frames_total.load();
    status["jobs_done"] = progress.jobs_done.load();
    status["jobs_total"] = progress.jobs_total.load();
    status["output"] = runs.current_job.output;
    status["source"] = runs.current_job.source;
    status["format"] = ExportFormatKey(runs.current_job.format);
    if (!runs.batch_sources.empty()) {
        json jobs = json::array();
        for (std::size_t i = 0; i < runs.batch_sources.size(); ++i) {
            // "ok" is null until the clip has a result. ExportThreadBody stores the results after
            // the whole batch, so during the run every entry stays null.
            json entry = {{"source", runs.batch_sources[i]}, {"ok", nullptr}};
            if (i < runs.batch_results.size()) {
                const ExportResult& result = runs.batch_results[i];
                entry["ok"] = result.ok;
                entry["error"] = result.error;
                entry["frames_written"] = result.frames_written;
                entry["outputs"] = ShortenOutputList(result.outputs, 3);
            }
            jobs.push_back(entry);
        }
        status["jobs"] = jobs;
    }
    // While an export runs these keys are absent, so a reader does not mistake an earlier outcome
    // for the present one.
    if (runs.result_kept && !running) {
        const ExportResult& result = runs.last_result;
        status["ok"] = result.ok;
        status["error"] = result.error;
        status["warnings"] = result.warnings;
        status["frames_written"] = result.frames_written;
        status["width"] = result.width;
        status["height"] = result.height;
        status["seconds"] = result.seconds;
        status["encoder"] = result.encoder;
        status["encoder_options"] = result.encoder_options;
        status["outputs"] = ShortenOutputList(result.outputs, 9);
    }
    return status;
}

// Gives the path itself if it is a folder, otherwise its parent: "/show/shot.mov" gives "/show" if
// that exists. It climbs one level only and returns empty text for a bare file name or a file
// directly under "/". The folder test is passed in, so the function does not touch the disk
// itself.
std::string OutputFolderOf(const std::string& path, const std::function<bool(const std::string&)>& is_folder) {
    if (path.empty()) return {};
    if (is_folder(path)) return path;
    const std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos || slash == 0) return {};
    const std::string parent = path.substr(0, slash);
    return is_folder(parent) ? parent : std::string();
}

std::string ExportQueueHeader(const std::vector<ExportTask>& tasks) {
    const auto count = [&tasks](int32_t state) {
        return std::count_if(tasks.begin(), tasks.end(),
                             [state](const ExportTask& task) { return task.state == state; });
    };
    std::vector<std::pair<int32_t, const char*>> parts;
    // Finished tasks are counted only when nothing runs or waits. One running, two queued and five
    // done gives "Exports · 1 running, 2 queued".
    if (count(kTaskRunning) > 0) parts = {{kTaskRunning, " running"}, {kTaskQueued, " queued"}};
    else if (count(kTaskQueued) > 0)
        parts = {{kTaskQueued, " queued"}};
    else
        parts = {{kTaskDone, " done"}, {kTaskFailed, " failed"}, {kTaskCancelled, " canceled"}};
    std::string header = "Exports";
    const char* joint = " \xC2\xB7 ";
    for (const auto& [state, word] : parts) {
        const auto n = count(state);
        // Zero counts are skipped before joint changes, so the dot precedes the first part shown
        // and commas the rest. An empty list gives plain "Exports".
        if (n == 0) continue;
        header += joint + std::to_string(n) + word;
        joint = ", ";
    }
    return header;
}
