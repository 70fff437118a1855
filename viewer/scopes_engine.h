#pragma once
// The one scopes engine of the process: while switched on it reads the
// viewer's rectangle back from the framebuffer right after the picture is
// drawn (so after the viewer's colour pipeline), shrinks it on the graphics
// card, and hands it to the worker "qj-scopes", whose results the interface
// takes once per frame. The render thread never waits for the card: the read
// goes through a pixel-pack buffer and a fence polled with a zero time-out,
// but for the first read-back after switching on, taken in its own frame so
// the window that just opened shows its scopes on the next.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <memory>
#include <vector>

#include "colour/scopes/scope_compute.h"
#include "platform/worker_pool.h"

struct ScopesStatus {
    bool enabled = false;
    bool gl_resources = false;
    bool worker = false;
    double hz_max = 15.0;
    uint64_t captures = 0, computes = 0;
    int32_t source_width = 0, source_height = 0;
    int32_t computed_width = 0, computed_height = 0;
    double last_compute_ms = 0.0, avg_compute_ms = 0.0, latency_ms = 0.0, render_cost_us = 0.0;
};

// The read-back size of a viewer rectangle: its longer side at most `max_side`.
struct ScopeReadbackSize {
    int32_t width = 0, height = 0;
};
ScopeReadbackSize ScopeReadbackSizeOf(int32_t width, int32_t height, int32_t max_side);

class ScopesEngine {
public:
    ~ScopesEngine();

    // rect: x, y (from the framebuffer's bottom), width, height, in framebuffer
    // pixels; now: the interface clock in seconds; picture: a count the caller
    // moves whenever what the rectangle shows changed. Render thread, context
    // current. A picture already read is not read again. Until a capture of
    // the latest picture has been read and computed, the engine asks the loop
    // for the frames that needs (a paused player draws only when asked, and a
    // capture skipped as too soon would otherwise leave the scopes showing
    // the picture before).
    void CaptureViewport(const int32_t rect[4], double now, uint64_t picture);
    // Hands a picture (RGBA8, packed rows, bottom row first) to the worker.
    bool Submit(const uint8_t* pixels, int32_t width, int32_t height, double capture_time);
    bool TakeResults();
    void ClearHeldResults() { held_present_ = false; }
    void SetEnabled(bool on, uint32_t mask);
    void StopWorker();
    void ReleaseGl();
    // Makes one scaled copy and read of the drawn framebuffer and lets it go,
    // once, while the scopes are off: the driver builds what that copy needs
    // on its first use (a software renderer compiles a shader, a tenth of a
    // second on a busy machine), which would otherwise delay the frame that
    // opens the scopes. The main thread, its GL context current.
    void WarmReadback();
    ScopesStatus GetStatus() const;

    static void Compute(const ScopeImage& image, const ScopeComputeParams& params, ScopeResults& results) {
        ComputeScopes(image, params, results);
    }

    bool enabled() const { return enabled_; }
    bool gl_failed() const { return gl_failed_; }
    bool held_present() const { return held_present_; }
    const ScopeResults& held() const { return held_; }
    uint64_t held_generation() const { return held_generation_; }
    // A hook for tests: replaces the start of the worker thread (throwing
    // std::system_error as a refused start does).
    WorkerPool::ThreadStarter start_thread;

private:
    void WorkerLoop(const std::atomic<bool>& stop_asked);
    bool StartWorker();
    // A read-back was started, its fence has signalled and the worker is free for it.
    bool ReadbackReady() const;
    void CollectReadback();
    bool IssueReadback(const int32_t rect[4], double now, double t0);
    // The copy's target and read buffer at `size` (made anew when it differs);
    // false when GL could not make them.
    bool HoldTarget(const ScopeReadbackSize& size);
    // The framebuffer drawn into, in `rect`, copied scaled to the target and
    // read into the buffer: the read's fence, null when it could not start.
    void* CopyScaled(const int32_t rect[4], const ScopeReadbackSize& size);
    // The opening read-back waits for its fence (bounded) and goes to the worker at once.
    void CollectOpeningReadback();
    // The frame requests that bring the latest picture's results to the interface.
    void AskForFramesUntilCaught();

    static constexpr int32_t kMaxSide = 512;
    static constexpr double kHzMax = 15.0;
    double last_capture_time_ = -1e30;
    bool enabled_ = false;
    uint32_t scope_mask_ = 0;
    bool gl_failed_ = false;
    bool start_failed_logged_ = false;
    bool warmed_ = false;           // WarmReadback ran
    bool opening_capture_ = false;  // the next read-back is the first since switching on

    uint32_t framebuffer_ = 0, texture_ = 0, pack_buffer_ = 0;
    int32_t fb_width_ = 0, fb_height_ = 0;
    void* fence_ = nullptr;
    int32_t pending_ = 0, pending_width_ = 0, pending_height_ = 0;
    double pending_time_ = 0.0;

    std::unique_ptr<WorkerPool> worker_;  // while on: the one loop computing the scopes
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    bool has_work_ = false;
    std::atomic<bool> busy_{false};
    std::vector<uint8_t> pixels_;
    int32_t work_width_ = 0, work_height_ = 0;
    uint32_t work_mask_ = 0;
    double work_time_ = 0.0;

    ScopeResults work_, published_, held_;
    uint64_t published_generation_ = 0, held_generation_ = 0;
    bool held_present_ = false;
    // The caller's count of the picture last drawn and of the one last read back.
    static constexpr uint64_t kNoPicture = ~uint64_t{0};
    uint64_t drawn_picture_ = kNoPicture, captured_picture_ = kNoPicture;

    std::atomic<uint64_t> captures_{0}, computes_{0};
    int32_t source_width_ = 0, source_height_ = 0;
    std::atomic<int32_t> computed_width_{0}, computed_height_{0};
    mutable std::mutex stats_mutex_;
    double last_compute_ms_ = 0.0, avg_compute_ms_ = 0.0, avg_latency_ms_ = 0.0, avg_capture_us_ = 0.0;
};

ScopesEngine& TheScopesEngine();
void SetScopesEnabled(ScopesEngine& engine, bool on, uint32_t mask);
// A close step: off, worker joined, OpenGL objects released.
void ScopesShutdown(ScopesEngine& engine);
