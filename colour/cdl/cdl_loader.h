#pragma once
// CDL files are read on their own thread, "qj-cdl", started when a load is
// queued and ended when it finds the queue empty, so at most one runs and
// files are read one at a time in the order asked. Results wait here until
// the main loop takes them. The lock is never held while a file is read.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "colour/cdl/cdl_file.h"
#include "platform/worker_pool.h"

inline constexpr int32_t kCdlLoadsInFlightLimit = 16;

struct CdlLoadRequest {
    uint64_t stamp = 0;
    std::string path;
    std::string id;  // the correction asked for; empty: by the rows' keys
    std::vector<int32_t> rows;
    std::vector<std::string> row_paths;  // each target row's media path when asked
    bool from_automation = false;
    bool on_given = false;
    bool on = true;
};

struct CdlLoadResult {
    CdlLoadRequest request;
    bool ok = false;
    std::string error;
    std::string file_name;
    CdlDocument document;
};

// Reads the file a request names: a regular file of at most 4 MiB, never
// waited on. Errors start with the file's name. Any thread.
CdlLoadResult ReadCdlFileText(const CdlLoadRequest& request);

class CdlLoader {
public:
    // `wake` runs on the reader thread after each result.
    explicit CdlLoader(std::function<void()> wake = nullptr)
        : reader_({.thread_name = "qj-cdl", .wake = std::move(wake)}) {}
    // Stops without a wait; a reader still busy is left to end on its own.
    ~CdlLoader() { Stop(0); }
    CdlLoader(const CdlLoader&) = delete;
    CdlLoader& operator=(const CdlLoader&) = delete;

    void SetWake(std::function<void()> wake) { reader_.SetWake(std::move(wake)); }
    // False (nothing queued) once the loader was stopped.
    bool Queue(CdlLoadRequest request);
    // Queued requests, plus 1 while the reader runs.
    int32_t Busy() const { return static_cast<int32_t>(reader_.Busy()); }
    std::vector<CdlLoadResult> TakeResults();
    bool ResultsReady() const;
    // Lets the reader finish its file within `deadline_ms`; true when it
    // ended. A reader still busy then is left to end on its own.
    bool Stop(int32_t deadline_ms);

private:
    // Shared with the reader's jobs, so a reader left to end writes into
    // results that are still there.
    struct Results {
        std::mutex mutex;
        std::vector<CdlLoadResult> list;
        bool ready = false;
    };

    const std::shared_ptr<Results> results_ = std::make_shared<Results>();
    WorkerPool reader_;
};

// The player's one loader.
CdlLoader& TheCdlLoader();
