/*
 * Turns queued frame requests into finished frames on a set of threads. DecodeThreads starts a
 * pool and one viewer thread, and each runs RunDecodeThread: take a request from the first queue
 * that has one, match the thread's priority to that queue, serve it, or wait when nothing is
 * there. The threads share the environment's queues and running flag, while each keeps its own
 * scratch buffer. A standard exception thrown while serving is caught per request, so one bad
 * picture does not end the worker.
 */
#include "media/decode/decode_workers/decode_workers.h"

#include <algorithm>
#include <exception>
#include <new>

#include "foundation/debug_log.h"
#include "foundation/thread_names.h"
#include "foundation/frame_memory_state.h"
#include "foundation/paths.h"
#include "media/cache/frame_memory_refusal.h"
#include "media/decode/decode_scratch.h"
#include "media/decode/decode_scratch_depth.h"
#include "media/decode/decode_workers/decode_workers_hooks.h"
#include "media/decode/decode_workers/decode_workers_serve.h"
#include "media/decode/decode_workers/frame_requests.h"
#include "media/kinds/media_kinds.h"
#include "platform/main_thread.h"
#include "platform/thread_priority_switch.h"

namespace {

// The longest sleep on an empty queue, so the running flag and the idle time are looked at again
// even when nobody wakes the thread.
constexpr auto kWaitStep = std::chrono::milliseconds(100);
constexpr int32_t kMinPoolSize = 4;
constexpr int32_t kMaxPoolSize = 24;

thread_local uint8_t decode_thread_mark = 0;
thread_local uint64_t frames_served = 0;

using Clock = std::chrono::steady_clock;

// Background work gives way to the interface and the film threads; foreground
// work gets normal priority back. One system call per change.
void MatchPriorityTo(RequestQueue from, bool& lowered) {
    const bool want_lowered = from == RequestQueue::Background;
    if (want_lowered == lowered) return;
    // The state changes only when the switch succeeds, so a refused one is tried again at the next
    // request.
    if (SetCurrentThreadLowered(want_lowered)) lowered = want_lowered;
}

void ServeGuarded(const DecodeWorkerEnvironment& environment, detail::DecodeWorkerState& state, const FrameID& request,
                  RequestQueue from) {
    try {
        detail::ServeFrameRequest(environment, state, request, from);
    } catch (const std::bad_alloc&) {
        // Must come before the std::exception handler, which would catch bad_alloc too. The
        // request is forgotten rather than answered with a placeholder, since that would need
        // memory as well.
        HandleFrameMemoryRefusal("[DecodeThread]", request.frame, request.path, 0);
        environment.requests->Forget(request);
    } catch (const std::exception& error) {
        // Still answered, so the request does not stay pending.
        WriteErrorLog("[DecodeThread] frame " + std::to_string(request.frame) + " of " + FileNameOf(request.path) +
                      " failed: " + error.what());
        detail::DeliverPlaceholder(environment, request);
    }
}

}  // namespace

DecodeWorkerCounters& DecodeCounters() {
    static auto* const counters = new DecodeWorkerCounters();
    DOVRANE_MAIN_THREAD_STATIC(counters);
    return *counters;
}

// For the viewer the last two entries stay unwritten, so callers must go by the returned count.
int32_t DecodeQueueOrder(bool viewer, int32_t order[3]) {
    order[0] = static_cast<int32_t>(RequestQueue::Now);
    if (viewer) return 1;
    order[1] = static_cast<int32_t>(RequestQueue::Near);
    order[2] = static_cast<int32_t>(RequestQueue::Background);
    return 3;
}

uint8_t* MarkDecodeThread() { return &decode_thread_mark; }

int32_t DecodePoolSize(int32_t logicalProcessors) {
    // 16 processors give 14 threads; 2 give 0, raised to 4; 64 give 62, cut to 24.
    return std::clamp(logicalProcessors - 2, kMinPoolSize, kMaxPoolSize);
}

int32_t ClipInputSpaceOf(const DecodeResult& result, const std::string& path, const DecodeWorkerHooks& hooks,
                         const DecodePictureSettings& settings) {
    if (hooks.input_space_from_metadata) {
        if (const std::optional<int32_t> guessed = hooks.input_space_from_metadata(result, path)) return *guessed;
    }
    return PickByLinearExtension(path, settings.default_space_scene_linear.load(),
                                 settings.default_space_display.load());
}

void RunDecodeThread(const DecodeWorkerEnvironment& given, bool viewer) {
    // Fills the null members once, before the loop dereferences them. Hooks stay as given: when
    // null, they are looked up per request, so a later install still takes effect.
    const DecodeWorkerEnvironment environment = detail::ResolveDecodeEnvironment(given);
    *MarkDecodeThread() = 1;
    CurrentThreadFrameMemory().isFrameMemoryThread = true;
    int32_t order[3] = {};
    const int32_t queue_count = DecodeQueueOrder(viewer, order);

    detail::DecodeWorkerState state;
    bool lowered = false;
    bool idle_reported = true;  // no report before the first request
    Clock::time_point last_active = Clock::now();
    while (environment.running->load()) {
        FrameID request;
        int32_t taken = -1;
        // Starts from the first queue on every pass, so a now request posted during a background
        // decode is taken next.
        for (int32_t i = 0; i < queue_count && taken < 0; ++i) {
            if (environment.requests->TryTake(static_cast<RequestQueue>(order[i]), request, state.request_posted_ms))
                taken = order[i];
        }
        if (taken < 0) {
            // Reports once per idle stretch; the next request arms it again.
            if (!idle_reported && Clock::now() - last_active >= environment.idle_report_after) {
                ReportDecodeIdle(environment.pool, state.scratch);
                idle_reported = true;
            }
            if (viewer) {
                environment.requests->WaitViewer(kWaitStep);
            } else {
                environment.requests->WaitForWork(kWaitStep);
            }
            continue;
        }
        last_active = Clock::now();
        idle_reported = false;
        const auto from = static_cast<RequestQueue>(taken);
        MatchPriorityTo(from, lowered);
        ServeGuarded(environment, state, request, from);
        ++frames_served;
        // Taken again after serving, so that a decode of 3 s does not count as idle time against
        // the 2 s default.
        last_active = Clock::now();
    }
    // Swapping with an empty vector frees the storage; clear() would keep the capacity.
    std::vector<uint8_t>().swap(state.scratch);
}

void DecodeThread(MemoryPool* pool, bool viewer) {
    DecodeWorkerEnvironment environment;
    environment.pool = pool;
    RunDecodeThread(environment, viewer);
}

void DecodeThreads::Start(const DecodeWorkerEnvironment& environment, int32_t workers) {
    // Earlier threads read environment_ by reference, so they must be joined before it is
    // overwritten.
    Stop();
    environment_ = detail::ResolveDecodeEnvironment(environment);
    const DecodeWorkerEnvironment& shared = environment_;
    const auto start = [&shared](const char* name, size_t loops, bool viewer, WorkerPool::ThreadStarter starter) {
        auto pool = WorkerPool::StartLoops(
            {.thread_name = name, .workers = loops, .starter = std::move(starter)},
            [&shared, viewer](const std::atomic<bool>&, size_t) { RunDecodeThread(shared, viewer); });
        if (!pool || pool->Busy() < loops) WriteWarningLog(std::string("[DecodeThread] could not start every ") + name);
        return pool;
    };
    // The pool's threads carry their number even when there is one.
    WorkerPool::ThreadStarter numbered = [next =
                                              std::make_shared<std::atomic<int32_t>>(0)](std::function<void()> body) {
        // The count sits behind a shared pointer, so copies of the starter go on numbering from
        // the same value, beginning at 0.
        return StartNamedThread(MakeThreadName("qj-decode", (*next)++), std::move(body));
    };
    if (workers > 0) pool_ = start("qj-decode", static_cast<size_t>(workers), false, std::move(numbered));
    viewer_ = start("qj-decode-view", 1, true, nullptr);
}

void DecodeThreads::Stop() {
    // Without a started thread the running pointer may still be null, so nothing below may run.
    if (!pool_ && !viewer_) return;
    // Cleared before the wake-ups, or a woken thread could find the flag still set and go back to
    // waiting.
    environment_.running->store(false);
    environment_.requests->WakeWorkers(static_cast<int>(Count()));
    environment_.requests->WakeViewer();
    JoinAndRelease(pool_);
    JoinAndRelease(viewer_);
}

std::size_t DecodeThreads::Count() const { return (pool_ ? pool_->Busy() : 0) + (viewer_ ? viewer_->Busy() : 0); }
