#pragma once
// One running intra fill as its workers share it, and what the workers and
// the fill jobs ask of each other: the leader writes the fill's state through
// the jobs' table, and a job runs its leader as worker 0. Internal to the
// intra fill (intra_fill*.cpp); others use intra_fill.h.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <memory>
#include <vector>

#include "media/cache/memory_refusal.h"
#include "media/decode/fills/intra_fill.h"
#include "platform/worker_pool.h"

namespace intra_fill {

// Fills running at once.
inline constexpr size_t kFillWorkers = 8;

// The decode-to-RAM samples a fill keeps, the newest; DecodeTimeP90 reads no more.
inline constexpr size_t kLatencySamples = 16;

// One running fill, shared by its workers.
struct IntraFillRecord final : FillRetryState {
    bool StopRequested() const override { return stop.load() || (stop_asked != nullptr && stop_asked->load()); }
    void RequestStop() override { stop.store(true); }
    void JoinExtraWorkers() override {
        std::unique_ptr<JobGroup> started;
        {
            std::lock_guard lock(mutex);
            started.swap(helpers);
        }
        started.reset();  // waits for each helper's end
    }
    uint64_t FrameOnScreenBytes() const override { return frame_bytes.load(); }
    std::atomic<uint64_t> frame_bytes{0};

    std::string path;
    std::string file_name;
    int32_t workers = 1;
    std::mutex mutex;
    // The clip's claim table, shared with the film threads' claims (which may come before the fill).
    std::shared_ptr<FillRunTable> runs = std::make_shared<FillRunTable>();
    std::atomic<bool> stop{false};
    const std::atomic<bool>* stop_asked = nullptr;  // the fill job's own stop request (the close)
    // The picture under the playhead is in RAM, or a moment passed: helpers may join.
    std::atomic<bool> ready{false};
    std::unique_ptr<JobGroup> helpers;  // the helpers started last, on FillHelpers
    std::atomic<int32_t> helpers_running{0};
    std::atomic<int32_t> decode_average_ms{0};
    std::vector<int32_t> latency_ms;  // claim to RAM, the newest samples; under the mutex
    size_t latency_next = 0;
    std::chrono::steady_clock::time_point helpers_started{};
};

// Writes the fill's state text; only the leader (worker 0) speaks for the fill.
void SetState(const IntraFillRecord& fill, int32_t worker, const std::string& text);
// The threads every fill's helpers run on: room for each running fill's.
WorkerPool& FillHelpers();
// Fills wait in the queue for a worker.
bool FillsWaiting();
// The fill of a clip on screen waits for a worker: an off-screen fill that
// would only wait gives its worker up (the preload pass asks for it again).
bool OnScreenFillWaiting();

// Runs worker `index` (0 the leader) of the fill until it stops.
void RunWorker(IntraFillRecord& fill, int32_t index);

}  // namespace intra_fill
