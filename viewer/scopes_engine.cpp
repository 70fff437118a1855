/*
 * Each drawn frame enters through CaptureViewport, which collects a finished read-back and, when
 * the rate limit and the picture count allow, starts the next one. Submit copies the collected
 * pixels for the worker loop, and finished results then move by swaps from work_ to published_ to
 * held_. busy_ is the handshake between the threads: while it is true the worker owns pixels_ and
 * the work_ fields, and the render thread neither collects nor starts a read-back. mutex_ covers
 * the wake-up flag and the published results, stats_mutex_ the timings.
 */
#include "viewer/scopes_engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <utility>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "viewer/framebuffer_readback.h"
#include "viewer/gl_functions.h"

namespace {

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// An average of zero or less means no sample yet, so the first value is taken whole. After that a
// new value weighs a tenth: average 10 and value 20 give 11.
double Averaged(double average, double value) { return average <= 0.0 ? value : 0.9 * average + 0.1 * value; }

// The longest wait for a read-back taken in the frame that started it.
constexpr uint64_t kOpeningWaitNs = 50'000'000;

}  // namespace

// With max_side 512, 1920x1080 becomes 512x288. The floor of 1 matters for thin strips: 4000x2
// would round to a height of 0, which no texture or blit could use.
ScopeReadbackSize ScopeReadbackSizeOf(int32_t width, int32_t height, int32_t max_side) {
    const int32_t longer = std::max(width, height);
    if (longer <= max_side) return {width, height};
    const double f = static_cast<double>(max_side) / longer;
    ScopeReadbackSize size{std::max(1, static_cast<int32_t>(std::lround(f * width))),
                           std::max(1, static_cast<int32_t>(std::lround(f * height)))};
    if (height > width) size.height = max_side;
    else
        size.width = max_side;
    return size;
}

// The worker loop uses the engine's members, so it has to end before they are destroyed. No GL
// object is released here; ScopesShutdown does that.
ScopesEngine::~ScopesEngine() { StopWorker(); }

void ScopesEngine::CaptureViewport(const int32_t rect[4], double now, uint64_t picture) {
    drawn_picture_ = picture;
    if (!enabled_) return;
    const double t0 = SteadySeconds();
    if (!LoadReadbackGlFunctions()) {
        gl_failed_ = true;
        return;
    }
    const bool collect = ReadbackReady();
    // At 15 Hz a capture made at 10.0 s makes the next one due from about 10.0667 s. The 1e-9
    // keeps a frame landing right on the interval from being refused through rounding.
    const bool due = rect[2] > 0 && rect[3] > 0 && now - last_capture_time_ >= 1.0 / kHzMax - 1e-9;
    // An unchanged picture is not read again: its scopes would be the same.
    const bool free = pending_ == 0 && !busy_.load(std::memory_order_acquire) && picture != captured_picture_;
    // Most frames neither take a read-back nor start one: their GL state is left alone.
    if (collect || (due && free)) {
        SavedGlState saved;
        saved.Save();
        if (collect) CollectReadback();
        // Asked again because CollectReadback may just have given the worker a picture, which sets
        // busy_. A new read-back then waits for a later frame.
        const bool occupied = pending_ == 1 || busy_.load(std::memory_order_acquire);
        // The picture counts as captured only once its read-back has started, so a failed start
        // leaves it to be tried again.
        if (!occupied && due && picture != captured_picture_ && IssueReadback(rect, now, t0)) {
            captured_picture_ = picture;
            CollectOpeningReadback();
        }
        saved.Restore();
    }
    AskForFramesUntilCaught();
    const double cost = (SteadySeconds() - t0) * 1e6;
    std::lock_guard<std::mutex> lock(stats_mutex_);
    avg_capture_us_ = Averaged(avg_capture_us_, cost);
}

// Without the gl_failed_ test, an engine that can no longer capture would keep asking for frames,
// since the drawn picture would never match the captured one.
void ScopesEngine::AskForFramesUntilCaught() {
    if (gl_failed_) return;
    // The fence is polled once a frame; the worker wakes the loop itself.
    if (pending_ == 1) RequestAnimation("scopes read-back");
    else if (drawn_picture_ != captured_picture_ && !busy_.load(std::memory_order_acquire))
        RequestRedrawAt(last_capture_time_ + 1.0 / kHzMax);
}

void ScopesEngine::WarmReadback() {
    if (warmed_ || enabled_ || gl_failed_) return;
    // Set before anything can fail, so there is one attempt whatever its outcome.
    warmed_ = true;
    if (!LoadReadbackGlFunctions()) return;
    SavedGlState saved;
    saved.Save();
    // Scaled down as a viewer wider than the longest side read is.
    const int32_t rect[4] = {0, 0, 2 * kMaxSide, kMaxSide};
    // 1024x512 comes out as 512x256, so the blit really scales.
    const ScopeReadbackSize size = ScopeReadbackSizeOf(rect[2], rect[3], kMaxSide);
    if (HoldTarget(size)) {
        if (void* fence = CopyScaled(rect, size)) {
            // The result is ignored: the wait only gives the copy time to run. This fence is never
            // stored in fence_, so ReleaseGl would not delete it and the next line must.
            FenceSignalledWithin(static_cast<GLsync>(fence), kOpeningWaitNs);
            Gl().glDeleteSync(static_cast<GLsync>(fence));
        }
    }
    ReleaseGl();
    saved.Restore();
    WriteInfoLog("[Scopes] the read-back copy was readied ahead");
}

void ScopesEngine::CollectOpeningReadback() {
    if (!opening_capture_) return;
    // Cleared at the first try, so only one frame can wait. If 50 ms pass without the signal,
    // pending_ stays 1 and later frames poll the fence as usual.
    opening_capture_ = false;
    if (!busy_.load(std::memory_order_acquire) && FenceSignalledWithin(static_cast<GLsync>(fence_), kOpeningWaitNs))
        CollectReadback();
}

// While the worker is busy, a finished read-back simply stays in the pack buffer, and pending_
// keeps another from overwriting it.
bool ScopesEngine::ReadbackReady() const {
    return pending_ == 1 && fence_ != nullptr && !busy_.load(std::memory_order_acquire) &&
           FenceSignalled(static_cast<GLsync>(fence_));
}

// Call only once the fence has signalled, otherwise mapping the buffer could stall. It leaves the
// pack buffer bound, so the caller must have saved the GL state.
void ScopesEngine::CollectReadback() {
    const GlFunctions& gl = Gl();
    gl.glDeleteSync(static_cast<GLsync>(fence_));
    fence_ = nullptr;
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, pack_buffer_);
    const GLsizeiptr bytes = GLsizeiptr{pending_width_} * pending_height_ * 4;
    const void* mapped = gl.glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, bytes, GL_MAP_READ_BIT);
    if (mapped != nullptr) {
        // Submit copies the pixels before returning, which it must, as the mapped pointer is
        // invalid after the unmap.
        Submit(static_cast<const uint8_t*>(mapped), pending_width_, pending_height_, pending_time_);
        gl.glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
    }
    // Reached also when mapping failed: that picture is dropped, and the engine is free to capture
    // again.
    pending_ = 0;
}

bool ScopesEngine::HoldTarget(const ScopeReadbackSize& size) {
    if (framebuffer_ == 0 || fb_width_ != size.width || fb_height_ != size.height) {
        if (gl_failed_) return false;
        if (framebuffer_ != 0 || pack_buffer_ != 0) ReleaseGl();
        GLuint texture = 0, framebuffer = 0;
        const bool complete = CreateRgba8Target(size.width, size.height, texture, framebuffer);
        // The names are stored before completeness is checked, so that ReleaseGl can delete a
        // half-made target.
        texture_ = texture;
        framebuffer_ = framebuffer;
        pack_buffer_ = CreatePackBuffer(size.width, size.height);
        fb_width_ = size.width;
        fb_height_ = size.height;
        pending_ = 0;
        if (!complete) {
            ReleaseGl();
            // Stays set until SetEnabled switches the scopes on again, so a failing allocation is
            // not repeated every frame.
            gl_failed_ = true;
            return false;
        }
    }
    return true;
}

void* ScopesEngine::CopyScaled(const int32_t rect[4], const ScopeReadbackSize& size) {
    const GlFunctions& gl = Gl();
    const ReadbackGl& x = ReadbackGlExtra();
    GLint drawn_into = 0;
    // The source is whatever framebuffer is bound for drawing on entry, so it must be queried
    // before the target takes that binding.
    gl.glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn_into);
    // A blit is clipped by the scissor test, so a leftover scissor box would cut off part of the
    // copy.
    x.Disable(GL_SCISSOR_TEST);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(drawn_into));
    x.BlitFramebuffer(rect[0], rect[1], rect[0] + rect[2], rect[1] + rect[3], 0, 0, size.width, size.height,
                      GL_COLOR_BUFFER_BIT, GL_LINEAR);
    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    return ReadIntoPackBuffer(pack_buffer_, size.width, size.height);
}

bool ScopesEngine::IssueReadback(const int32_t rect[4], double now, double t0) {
    const ScopeReadbackSize size = ScopeReadbackSizeOf(rect[2], rect[3], kMaxSide);
    if (!HoldTarget(size)) return false;
    void* fence = CopyScaled(rect, size);
    if (fence == nullptr) return false;
    // State changes only from here on: HoldTarget may call ReleaseGl, which resets fence_ and
    // pending_, and a failure above must not use up the rate limit.
    fence_ = fence;
    // t0 is on the steady clock, like the worker's end time it is later subtracted from; now is on
    // the interface clock and serves only the rate limit.
    pending_time_ = t0;
    last_capture_time_ = now;
    pending_ = 1;
    pending_width_ = size.width;
    pending_height_ = size.height;
    captures_.fetch_add(1);
    source_width_ = rect[2];
    source_height_ = rect[3];
    return true;
}

bool ScopesEngine::StartWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        has_work_ = false;
    }
    // Holding mutex_ while notifying keeps the wake from falling between the loop's test of its
    // condition and its sleep, where it would be lost.
    const auto wake = [this] {
        std::lock_guard<std::mutex> lock(mutex_);
        wake_.notify_all();
    };
    worker_ = WorkerPool::StartLoops({.thread_name = "qj-scopes", .starter = start_thread, .stop_wake = wake},
                                     [this](const std::atomic<bool>& stop_asked, size_t) { WorkerLoop(stop_asked); });
    if (worker_) return true;
    // A refused start leaves the scopes off until they are switched on again.
    if (!start_failed_logged_) WriteInfoLog("[Scopes] worker not started: no thread could start");
    start_failed_logged_ = true;
    enabled_ = false;
    return false;
}

bool ScopesEngine::Submit(const uint8_t* pixels, int32_t width, int32_t height, double capture_time) {
    if (busy_.load(std::memory_order_acquire) || width < 1 || height < 1) return false;
    if (!worker_ && !StartWorker()) return false;
    // No lock is needed: busy_ is false, so the worker is not reading pixels_.
    pixels_.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    std::memcpy(pixels_.data(), pixels, pixels_.size());
    work_mask_ = scope_mask_ | kScopeHistogramBit;
    work_time_ = capture_time;
    work_width_ = width;
    work_height_ = height;
    // Must come before has_work_ is set. Otherwise a quick worker could finish and clear busy_
    // first, and this store would then leave it true with no work to end it.
    busy_.store(true, std::memory_order_release);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        has_work_ = true;
    }
    wake_.notify_one();
    return true;
}

void ScopesEngine::WorkerLoop(const std::atomic<bool>& stop_asked) {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_asked.load() || has_work_; });
            // A stop wins over waiting work, which is then left uncomputed.
            if (stop_asked.load()) return;
            has_work_ = false;
        }
        const ScopeImage image{pixels_.data(), work_width_, work_height_, 0, kScopeRgba8};
        const double t1 = SteadySeconds();
        // Runs without a lock, so the interface can take earlier results meanwhile.
        Compute(image, WorkerScopeParams(work_mask_), work_);
        const double t2 = SteadySeconds();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            SwapScopeResults(work_, published_);
            ++published_generation_;
        }
        {
            std::lock_guard<std::mutex> lock(stats_mutex_);
            last_compute_ms_ = (t2 - t1) * 1000.0;
            avg_compute_ms_ = Averaged(avg_compute_ms_, last_compute_ms_);
            avg_latency_ms_ = Averaged(avg_latency_ms_, (t2 - work_time_) * 1000.0);
        }
        computed_width_.store(work_width_);
        computed_height_.store(work_height_);
        computes_.fetch_add(1);
        // Comes after the last use of the pixels and work_ fields, since the render thread may
        // overwrite them at once. The wake follows it, so the woken frame finds the worker free.
        busy_.store(false, std::memory_order_release);
        RequestMainLoopWake(WakeReason::Other);  // a paused player shows the results, or takes the capture it owes
    }
}

bool ScopesEngine::TakeResults() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Only the newest results are handed over: if 5 is held and 7 is published, 6 is skipped.
    if (published_generation_ == held_generation_) return false;
    SwapScopeResults(published_, held_);
    held_generation_ = published_generation_;
    held_present_ = true;
    return true;
}

void ScopesEngine::SetEnabled(bool on, uint32_t mask) {
    // Stored even when the on state does not change; Submit reads it for the next picture.
    scope_mask_ = mask;
    if (on == enabled_) return;
    if (on) {
        enabled_ = true;
        gl_failed_ = false;
        opening_capture_ = true;
        // Makes the picture on screen count as unread, so a paused player gets its scopes too.
        captured_picture_ = kNoPicture;
        return;
    }
    enabled_ = false;
    StopWorker();
    ReleaseGl();
    last_capture_time_ = -1e30;
}

void ScopesEngine::StopWorker() {
    if (!worker_) return;
    worker_.reset();  // its stop wakes the loop
    has_work_ = false;
    // A worker stopped before taking its work leaves busy_ true, which would block every later
    // capture.
    busy_.store(false);
}

// The function pointers are tested because this can run before the GL functions were loaded.
// Zeroed names make a second call delete nothing. Otherwise the GL context must be current.
void ScopesEngine::ReleaseGl() {
    const GlFunctions& gl = Gl();
    if (fence_ != nullptr && gl.glDeleteSync) gl.glDeleteSync(static_cast<GLsync>(fence_));
    if (pack_buffer_ != 0 && gl.glDeleteBuffers) gl.glDeleteBuffers(1, &pack_buffer_);
    if (framebuffer_ != 0 && gl.glDeleteFramebuffers) gl.glDeleteFramebuffers(1, &framebuffer_);
    if (texture_ != 0 && gl.glDeleteTextures) gl.glDeleteTextures(1, &texture_);
    fence_ = nullptr;
    pending_ = 0;
    pack_buffer_ = framebuffer_ = texture_ = 0;
    fb_width_ = fb_height_ = 0;
}

ScopesStatus ScopesEngine::GetStatus() const {
    ScopesStatus status;
    status.enabled = enabled_;
    status.gl_resources = framebuffer_ != 0 || pack_buffer_ != 0;
    status.worker = worker_ != nullptr;
    status.hz_max = kHzMax;
    status.captures = captures_.load();
    status.computes = computes_.load();
    status.source_width = source_width_;
    status.source_height = source_height_;
    status.computed_width = computed_width_.load();
    status.computed_height = computed_height_.load();
    // Only the timings need this lock, as the worker writes them; its counters are atomics.
    std::lock_guard<std::mutex> lock(stats_mutex_);
    status.last_compute_ms = last_compute_ms_;
    status.avg_compute_ms = avg_compute_ms_;
    status.latency_ms = avg_latency_ms_;
    status.render_cost_us = avg_capture_us_;
    return status;
}

ScopesEngine& TheScopesEngine() {
    static ScopesEngine engine;
    DOVRANE_MAIN_THREAD_STATIC(engine);
    return engine;
}

void SetScopesEnabled(ScopesEngine& engine, bool on, uint32_t mask) { engine.SetEnabled(on, mask); }

void ScopesShutdown(ScopesEngine& engine) {
    // Returns early when the scopes are already off, as after a refused worker start, which leaves
    // the GL objects in place. Hence the two explicit calls below.
    engine.SetEnabled(false, 0);
    engine.StopWorker();
    engine.ReleaseGl();
}
