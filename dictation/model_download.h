#pragma once
// Downloading the missing speech models, on request only, from the studio
// mirror: one model after another on "qj-dictate-fetch", resumed from a
// ".part" file by ranged GETs, checked by size and SHA-256 before it takes the
// model's place, with bounded retries and a cancel that aborts the transfer.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "dictation/speech_models.h"

namespace UpdateInstall {
struct RangeResult {
    int32_t status = 0;
    std::string error;
};
struct RangeSink {
    std::function<bool(int32_t status, const std::string& content_range)> on_status;
    std::function<bool(const char* data, size_t length)> on_data;
};
}  // namespace UpdateInstall

namespace ModelDownload {

struct ModelPlan {
    const SpeechModel* model = nullptr;
    std::string url;
    std::string path;
};

enum ResultCode : int32_t {
    kDownloaded = 0,
    kDigestRefused = 1,
    kOverflow = 2,
    kTransportFailed = 3,
    kStatusRefused = 4,
    kRedirectRefused = 5,
    kLocalFailure = 6,
    kCancelled = 7,
};

struct ModelResult {
    int32_t code = kLocalFailure;
    std::string detail;
    uint64_t bytes = 0;
    int32_t requests = 0;
    int32_t restarts = 0;
    uint64_t resumed_from = 0;
    bool discarded = false;
};

struct FetchSnapshot {
    int32_t state = 0;  // 0 idle, 1 running, 2 done, 3 failed, 4 cancelled
    uint64_t received = 0;
    uint64_t total = 0;
    std::string current;
    std::string message;
    int32_t requests = 0;
    int32_t restarts = 0;
    uint64_t resumed_from = 0;
    uint64_t generation = 0;
};
const char* ModelFetchStateWord(int32_t state);

using RangeGet = std::function<UpdateInstall::RangeResult(
    const std::string& url, uint64_t offset, const UpdateInstall::RangeSink& sink, const std::atomic<bool>& cancel)>;

class ModelFetcher {
public:
    struct Shared {
        std::mutex mutex;
        FetchSnapshot snapshot;
        std::atomic<bool> cancel{false};
        std::atomic<bool> finished{false};
    };
    bool Start(std::vector<ModelPlan> plans, RangeGet get, std::function<void()> on_start,
               std::function<void()> on_change, int32_t retry_pause_ms);
    FetchSnapshot Snapshot() const;
    void Cancel();
    // Cancels and waits up to `deadline_ms` for the thread; false when it overran.
    bool CancelAndWait(int32_t deadline_ms);

private:
    mutable std::mutex mutex_;
    std::shared_ptr<Shared> current_;
    uint64_t generation_ = 0;
};
ModelFetcher& TheModelFetcher();

ModelResult RunModelDownload(const ModelPlan& plan, const RangeGet& get, const std::atomic<bool>& cancel,
                             const std::function<void(uint64_t)>& progress, int32_t retry_pause_ms);
UpdateInstall::RangeResult ModelRangeGet(const std::string& url, uint64_t offset, const UpdateInstall::RangeSink& sink,
                                         const std::string& user_agent, const std::atomic<bool>& cancel);
std::string ResolveRedirectLocation(const std::string& current, const std::string& location);
std::string ModelResultText(const SpeechModel* model, int32_t code, const std::string& detail);
// Moves `part` over `target` durably: fsync, rename(2), fsync of the folder.
bool ReplaceFileDurably(const std::string& part, const std::string& target);
// Makes the folder (0700) and checks it is a directory of this user; "" or why not.
std::string PrepareModelFolder(const std::string& folder);

}  // namespace ModelDownload

std::string StartDictationModelFetch();
void LogModelFetchEnd(const std::function<void()>& restart_failed_dictation);
