// The intra fills as jobs: one per path on a fixed set of "qj-video-cache"
// workers, the on-screen clip's fill ahead of the queue, the state table that
// "status" reads, the rest after a finished off-screen fill, the one
// camera-raw turn, and the stop at the program's end.
#include "media/decode/fills/intra_fill.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

#include "foundation/debug_log.h"
#include "platform/worker_pool.h"
#include "foundation/paths.h"
#include "foundation/thread_names.h"
#include "media/cache/fill_status_texts.h"
#include "media/decode/fills/intra_fill_shared.h"
#include "model/frame_id.h"

using namespace intra_fill;

namespace {

// Fill workers: the four off-screen slots decoding, the clips of A and B, and
// two more waiting; further fills queue until one ends.
constexpr auto kCloseWait = std::chrono::milliseconds(150);
// An off-screen fill that ended with its frames in RAM is not queued again
// this soon, so fills that take turns do not reopen their decoders for nothing.
constexpr auto kRestAfterDone = std::chrono::seconds(5);

// Each fill's one-line status by path; only that path's fill writes it.
using FillStatusMap = std::map<std::string, std::string>;

size_t HelpersPerFill() {
    const int32_t budget = IntraFillWorkerBudget(static_cast<int32_t>(std::thread::hardware_concurrency()));
    return static_cast<size_t>(std::max(budget - 1, 1));
}

// One clip's claim table and the fill that decodes into it, when one runs.
struct ClipClaims {
    std::shared_ptr<FillRunTable> runs = std::make_shared<FillRunTable>();
    IntraFillRecord* fill = nullptr;
};

struct FillRegistry {
    std::mutex mutex;
    FillStatusMap states;  // never pruned: a finished fill's last text stays
    std::map<std::string, std::chrono::steady_clock::time_point> rests;  // path -> no off-screen fill before
    int32_t camera_raw_decoding = 0;  // at most 1: one camera-raw fill decodes at a time
    // Claim tables by clip frame key path: a running fill's, and the film
    // threads' for a clip whose fill has not started yet (or has ended).
    std::map<std::string, ClipClaims> claims;
    // The fills' helpers, which end once their fill is asked to stop: gone after the fills.
    WorkerPool helpers{
        {.thread_name = "qj-video-cache", .workers = kFillWorkers * HelpersPerFill(), .numbered = false}};
    // Each fill is one job, keyed by its path. While fills wait in the queue,
    // fills whose work is done end so the waiting paths get their turn.
    WorkerPool pool{{.thread_name = "qj-video-cache",
                     .workers = kFillWorkers,
                     .numbered = false,
                     .idle = WorkerPool::Idle::kWorkersStay}};
};

// Replaced only by a test's reset, once every worker was joined.
std::unique_ptr<FillRegistry>& RegistrySlot() {
    static std::unique_ptr<FillRegistry> registry = std::make_unique<FillRegistry>();
    return registry;
}

FillRegistry& Registry() { return *RegistrySlot(); }

}  // namespace

namespace intra_fill {

void SetState(const IntraFillRecord& fill, int32_t worker, const std::string& text) {
    if (worker != 0) return;  // only the leader speaks for the fill
    std::lock_guard lock(Registry().mutex);
    Registry().states[fill.path] = text;
}

WorkerPool& FillHelpers() { return Registry().helpers; }

bool FillsWaiting() { return Registry().pool.HasWaiting(); }

bool OnScreenFillWaiting() { return Registry().pool.HasFirstWaiting(); }

}  // namespace intra_fill

namespace {

bool IsDoneState(const std::string& state) {
    return state == FillStateText(kFillComplete, 0) ||
           (state.rfind("long-GOP: first ", 0) == 0 && state.find(" frames in memory") != std::string::npos);
}

// Under the registry's mutex.
bool RestsAfterDone(FillRegistry& registry, const std::string& path) {
    const auto rest = registry.rests.find(path);
    if (rest == registry.rests.end()) return false;
    if (std::chrono::steady_clock::now() < rest->second) return true;
    registry.rests.erase(rest);
    return false;
}

bool AnyRunGoing(const FillRunTable& table) {
    std::lock_guard lock(table.mutex);
    return std::any_of(table.runs.begin(), table.runs.end(), [](const auto& run) { return run.second.running; });
}

// Under the registry's mutex: the tables of other clips than `kept` that no
// fill holds and no claim runs in go, so only the clips being read keep one.
void DropIdleClaims(FillRegistry& registry, const std::string& kept) {
    for (auto it = registry.claims.begin(); it != registry.claims.end();) {
        const bool idle = it->first != kept && it->second.fill == nullptr && !AnyRunGoing(*it->second.runs);
        it = idle ? registry.claims.erase(it) : std::next(it);
    }
}

void RunLeader(const std::string& path, const std::atomic<bool>& stop_asked) {
    IntraFillRecord fill;
    fill.stop_asked = &stop_asked;
    fill.path = path;
    fill.file_name = FileNameOf(path);
    fill.workers = IntraFillWorkerBudget(static_cast<int32_t>(std::thread::hardware_concurrency()));
    FillRegistry& registry = Registry();
    const std::string key_path = FrameID(path).path;
    {
        // The film thread's claims made before the fill started hold for its workers too.
        std::lock_guard lock(registry.mutex);
        ClipClaims& claims = registry.claims[key_path];
        fill.runs = claims.runs;
        claims.fill = &fill;
    }
    RunWorker(fill, 0);
    fill.RequestStop();
    fill.JoinExtraWorkers();
    std::lock_guard lock(registry.mutex);
    registry.claims[key_path].fill = nullptr;
    DropIdleClaims(registry, std::string());
    const auto state = registry.states.find(path);
    if (state == registry.states.end()) return;
    if (IsDoneState(state->second)) registry.rests[path] = std::chrono::steady_clock::now() + kRestAfterDone;
    if (state->second.rfind("skipped", 0) != 0 && state->second != "open failed")
        state->second = "thread exited: " + state->second;
}

}  // namespace

void StartIntraFill(const std::string& path, bool on_screen) {
    if (path.empty()) return;
    FillRegistry& registry = Registry();
    // Held across the post so the job's first state comes after "queued".
    std::lock_guard lock(registry.mutex);
    if (!on_screen && RestsAfterDone(registry, path)) return;
    const WorkerPool::Posted posted = registry.pool.Post(
        path, [path](const std::atomic<bool>& stop_asked) { RunLeader(path, stop_asked); }, on_screen);
    if (posted == WorkerPool::Posted::kQueued) registry.states[path] = "waiting: queued for a fill worker";
    if (posted == WorkerPool::Posted::kRefused)
        WriteWarningLog("[IntraFill] could not start the fill of " + FileNameOf(path) + ": no fill worker");
}

void AskIntraFillsToStop() { (void)Registry().pool.Stop(std::chrono::milliseconds(0)); }

size_t IntraFillsRunning() { return Registry().pool.Running(); }

void WaitIntraFillsAtEnd() {
    FillRegistry& registry = Registry();
    const auto begun = std::chrono::steady_clock::now();
    const size_t still_running = registry.pool.Stop(kCloseWait);
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - begun);
    WriteInfoLog(CloseFillWaitText(static_cast<int32_t>(still_running), waited.count()));
    if (still_running == 0) registry.pool.Join();
}

namespace detail {

void StopIntraFillsForTest() {
    WaitIntraFillsAtEnd();
    // Asked to stop, a fill still decoding ends after its current frame.
    Registry().pool.Join();
}

void ForgetIntraFillsForTest() {
    StopIntraFillsForTest();
    RegistrySlot() = std::make_unique<FillRegistry>();
}

}  // namespace detail

std::string IntraFillStateOf(const std::string& path) {
    std::lock_guard lock(Registry().mutex);
    const auto state = Registry().states.find(path);
    return state == Registry().states.end() ? FillStateText(kFillNoThread, 0) : state->second;
}

FilmFrameClaim ClaimFrameForFilm(const std::string& key_path, int32_t frame, float scale, int64_t now_ms) {
    FillRegistry& registry = Registry();
    // Held through the claim: a fill's record stays until its leader leaves the table.
    std::lock_guard lock(registry.mutex);
    DropIdleClaims(registry, key_path);
    ClipClaims& claims = registry.claims[key_path];
    int64_t running_since_ms = 0;
    if (ClaimRunForFilm(*claims.runs, frame, scale, now_ms, running_since_ms)) return {.claimed = true};
    // A run left by a fill that ended is nobody's: the film thread decodes the frame.
    if (claims.fill == nullptr) return {};
    const int32_t decode_ms = claims.fill->decode_average_ms.load();
    return {.fill_due_ms = decode_ms > 0 ? running_since_ms + decode_ms : INT64_MAX, .fill_decode_ms = decode_ms};
}

void FinishFilmFrameClaim(const std::string& key_path, int32_t frame, float scale, int64_t end_ms) {
    FillRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    const auto found = registry.claims.find(key_path);
    if (found != registry.claims.end()) FinishFillRun(*found->second.runs, frame, scale, end_ms);
}

bool TryTakeCameraRawTurn() {
    std::lock_guard lock(Registry().mutex);
    if (Registry().camera_raw_decoding > 0) return false;
    Registry().camera_raw_decoding = 1;
    return true;
}

void GiveBackCameraRawTurn() {
    std::lock_guard lock(Registry().mutex);
    Registry().camera_raw_decoding = 0;
}
