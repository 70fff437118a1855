#pragma once
// Runs one export, or a batch of them, from start to end on the calling
// thread: opens the source, decodes, grades, resizes and writes each frame of
// the range as a movie with its sound or as an image sequence.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "export/export_job.h"

// Shared with other threads while a run goes on; every field is one atomic.
struct ExportProgress {
    std::atomic<int32_t> frames_done{0};
    std::atomic<int32_t> frames_total{0};
    std::atomic<bool> cancel{false};
    std::atomic<bool> running{false};
    std::atomic<int32_t> jobs_done{0};
    std::atomic<int32_t> jobs_total{0};
    std::atomic<bool> batch{false};
};

struct ExportBatchResult {
    std::vector<ExportResult> results;
    bool ok = true;
    bool cancelled = false;
    int32_t jobs_done = 0;
    double seconds = 0.0;
};

using ExportFrameCallback = std::function<void(int32_t done, int32_t total)>;

ExportResult RunExportJob(const ExportJob& job, ExportProgress* progress, const ExportFrameCallback& on_frame,
                          const std::vector<std::string>* encoder_skip_list = nullptr);

ExportBatchResult RunExportBatch(const std::vector<ExportJob>& jobs, ExportProgress* progress,
                                 const ExportFrameCallback& on_frame);

// A list of files as reports show it: whole when shorter than `limit`, else
// its first entry, "..." and its last entry.
std::vector<std::string> ShortenOutputList(const std::vector<std::string>& list, std::size_t limit);

// The movie path, or the first frame's path of a sequence, that a job writes.
std::string ExportFirstOutputPath(const ExportJob& job);

// Empty when every job writes its own files; otherwise the sentence that
// names the two sources that would write the same movie or first frame.
std::string FindExportOutputClash(const std::vector<ExportJob>& jobs);
