#pragma once
// Exports run one at a time on the "qj-export" thread. The queue holds the
// tasks that the Export window and recipes add; the automation command
// "export" starts its jobs directly. When an export ends its outcome is kept
// for the status, the automation event "export-done" goes out and one
// "[Export]" line is logged, with the recipient's name hidden everywhere.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "export/export_job.h"

struct ExportProgress;

enum ExportTaskState : int32_t {
    kTaskQueued = 0,
    kTaskRunning = 1,
    kTaskDone = 2,
    kTaskFailed = 3,
    kTaskCancelled = 4
};

struct ExportTask {
    int32_t id = 0;
    std::string name;
    std::string preset = "Custom";
    ExportJob job;
    int32_t state = kTaskQueued;
    int32_t frames_done = 0;
    int32_t frames_total = 0;
    std::string error;
    std::string written;
    std::string warnings;  // the finished run's warnings, joined by "; "
    std::string folder;
    double seconds = 0.0;
    std::string encoder;
};

using ExportFinished = std::function<void(const ExportResult& outcome)>;

// Checks the jobs (strict) and starts them on a new "qj-export" thread. False
// with the reason: "nothing to export", the first problem of the first bad
// job, two jobs writing the same files, or "an export is already running".
bool StartExportThread(const std::vector<ExportJob>& jobs, std::string& error, ExportFinished on_finished = {});
bool StartExport(const ExportJob& job, std::string& error);

// Main thread, once a frame: follows the running task and starts the oldest
// queued one when nothing runs.
void PumpExportQueue();
void FinishExportTask(int32_t id, const ExportResult& result);
// One queued task per job, labelled with its preset's label.
void AppendExportTasks(const std::vector<ExportJob>& jobs, const std::vector<std::string>& labels);
void ClearFinishedExportTasks();
// Per-task actions of the Exports window; each acts only on a task still in
// the state it expects (a copy drawn a frame ago may be stale).
void RemoveQueuedExportTask(int32_t id);   // a queued task leaves the queue
void CancelRunningExportTask(int32_t id);  // the running task is asked to stop
void RetryExportTask(int32_t id);          // a failed or cancelled task is queued again at the end
// A done task's folder in the file manager: its folder, or the folder that
// held it once the folder itself is gone; nothing for another state.
void ShowExportTaskInFolder(int32_t id);
std::vector<ExportTask> CopyExportTasks();
// "Exports" with what the queue is doing: the running and queued counts while
// some task runs or waits, else the done, failed and cancelled counts:
// "Exports \u00b7 1 running, 2 queued", "Exports \u00b7 3 done, 1 failed".
std::string ExportQueueHeader(const std::vector<ExportTask>& tasks);
// "queued", "running", "done", "failed" or "cancelled"; an unknown state reads "queued".
const char* ExportTaskStateWord(int32_t state);

// The process's progress record; "export-cancel" sets its cancel flag.
ExportProgress& SharedExportProgress();
void RequestExportCancel();
// At close: cancels the running export and joins its thread.
void StopExportThread();

// Where "export-done" lines go (the automation server); empty sends nothing.
void SetExportEventSink(std::function<void(const std::string& line)> sink);

// The status object of "export-status" (without "status" and "cmd").
nlohmann::json ExportQueueStatusJson();
nlohmann::json ExportStatusJson();

// The folder to show for a written path: the path when `is_folder` holds for
// it, else its parent when that is a folder; empty otherwise.
std::string OutputFolderOf(const std::string& path, const std::function<bool(const std::string&)>& is_folder);
