/*
 * Draws the shown picture into an off-screen target, reads it back without waiting for the GPU and
 * publishes it to a companion process through the shared section. Tick opens the section, commits
 * slots, watches the companion and decides whether captures are wanted; CaptureViewport acts on
 * that decision. A capture starts a readback into one of two pack buffers, and a later call maps
 * the finished buffer and hands it to the thread running PublishLoop, which copies it into the
 * section. The buffer comes back through release_index_, because unmapping has to happen where the
 * GL context is current. Stop undoes all of this in a fixed order.
 */
#include "online/stream/viewport_shm_writer.h"

#include "foundation/debug_log.h"

#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/main_thread.h"
#include "platform/process_alive.h"
#include "viewer/framebuffer_readback.h"
#include "viewer/gl_functions.h"

namespace vs = viewport_shm;

// Takes eight bytes at a time, put together lowest byte first so the result does not depend on the
// machine's byte order, then the rest singly: 11 bytes are one word and three single steps. The
// returned value can serve as the seed for a further block.
uint64_t HashBytes(uint64_t seed, const void* bytes, size_t length) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    uint64_t h = seed;
    size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        uint64_t w = 0;
        for (int b = 7; b >= 0; --b) w = (w << 8) | p[i + b];
        h ^= w;
        h *= 0x9e3779b97f4a7c15ull;
        h ^= h >> 29;
    }
    for (; i < length; ++i) {
        h ^= p[i];
        h *= 0x100000001b3ull;
    }
    return h ^ (h >> 32);
}

// Fits the w x h picture into W x H, then applies zoom about the centre and pan as a fraction of
// the drawn size. A 1000 x 1000 picture in 1920 x 1080 has fit 1.08, so at zoom 1 it is 1080 wide
// at x = 420; a pan_x of 0.5 moves it 540 to the right.
StreamRect PlaceStreamPicture(float W, float H, float w, float h, float zoom, float pan_x, float pan_y) {
    // Written as a negated test so that NaN sizes also give the empty rectangle.
    if (!(W > 0 && H > 0 && w > 0 && h > 0)) return {};
    const float fit = std::min(H / h, W / w);
    if (!(fit > 0)) return {};
    // clamp would let a NaN through, so it is caught first; an infinite zoom ends at the upper
    // limit.
    const float z = std::isnan(zoom) ? 1.0f : std::clamp(zoom, 0.001f, 10000.0f);
    const float dw = z * fit * w;
    const float dh = z * fit * h;
    const float px = std::isfinite(pan_x) ? pan_x : 0.0f;
    const float py = std::isfinite(pan_y) ? pan_y : 0.0f;
    return {(W - dw) * 0.5f + px * dw, (H - dh) * 0.5f + py * dh, dw, dh};
}

// Smooths capture times onto the clip's frame grid during steady playback, and returns times that
// rise by at least 1 ms. At 25 fps the period is 40000 us: after 100000, a capture at 187000 gives
// k = 2 and becomes 180000.
int64_t PresentationClock::Next(int64_t capture_us, bool playing, int64_t frame_index, float fps) {
    int64_t c = capture_us;
    const int64_t step = frame_index - last_frame_;
    // Only small steps, forwards or backwards, between two playing captures count as steady; a
    // seek, a repeated frame or an unusable rate keeps the raw capture time.
    if (playing && last_playing_ && last_pts_ >= 0 && frame_index >= 0 && last_frame_ >= 0 && fps > 0.5f &&
        fps < 1000.0f && std::llabs(step) >= 1 && std::llabs(step) <= 4) {
        const double period = 1000000.0 / fps;
        double k = std::round(static_cast<double>(c - last_pts_) / period);  // half away from zero
        // A capture that comes early still moves one whole period on, so the result may lie ahead
        // of the capture time: 110000 after 100000 becomes 140000 at 25 fps.
        if (k < 1) k = 1;
        if (k <= 4) {
            const int64_t grid = last_pts_ + static_cast<int64_t>(std::llround(k * period));
            if (std::fabs(static_cast<double>(c - grid)) <= period) c = grid;
        }
    }
    const int64_t result = last_pts_ < 0 ? c : std::max(c, last_pts_ + 1000);
    last_pts_ = result;
    last_frame_ = frame_index;
    last_playing_ = playing;
    return result;
}

const char* ViewportShmStateWord(int32_t state, bool enabled) {
    switch (state) {
        case 1: return "error";
        case 2: return "waiting_for_companion";
        case 3: return "idle";
        case 4: return "streaming";
        default: return enabled ? "starting" : "off";
    }
}

// Adds the microseconds of its lifetime to the writer's render cost.
class ScopedCostTimer {
public:
    explicit ScopedCostTimer(ViewportShmWriter& writer) : writer_(writer), start_(std::chrono::steady_clock::now()) {}
    ~ScopedCostTimer() {
        // Runs at scope exit, so early returns are counted too.
        writer_.cost_accumulator_us_ +=
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    ViewportShmWriter& writer_;
    std::chrono::steady_clock::time_point start_;
};

namespace {

// The status text for a failed creation, from the platform layer's reason.
std::string CreateFailureText(const std::string& reason, int error_number) {
    if (reason.rfind("sem_open", 0) == 0) return "frame event name already in use or not creatable";
    // Has to come before the general shm_open case, which would match this reason as well.
    if (reason.rfind("shm_open", 0) == 0 && reason.find(std::strerror(EEXIST)) != std::string::npos)
        return "shared memory name already in use (a companion still holds the previous stream?)";
    if (reason.rfind("shm_open", 0) == 0) return "CreateFileMapping failed (" + std::to_string(error_number) + ")";
    return "cannot map the shared memory header";
}

}  // namespace

ViewportShmWriter::~ViewportShmWriter() {
    if (active_ || publisher_) Stop();
}

// Only notes the wish; Tick carries it out. The size is stored before the counter rises, so a Tick
// that sees the new count finds this size or a later one.
void ViewportShmWriter::Request(bool on, int32_t width, int32_t height) {
    requested_width_ = width;
    requested_height_ = height;
    request_counter_.fetch_add(1);
    enabled_ = on;
}

void ViewportShmWriter::SetError(const std::string& text) {
    std::lock_guard<std::mutex> lock(error_mutex_);
    error_text_ = text;
}

// A buffer's state is 0 when free, 1 while its readback waits on a fence, and 2 while it is mapped
// and lent to the publisher.
bool ViewportShmWriter::ReadbackInFlight() const { return buffers_[0].state == 1 || buffers_[1].state == 1; }

bool ViewportShmWriter::Idle() const {
    return !busy_ && release_index_ < 0 && !ReadbackInFlight() && buffers_[0].state == 0 && buffers_[1].state == 0;
}

// Runs before CaptureViewport, whose work depends on the flags set here. Stopping and idle
// clean-up delete GL objects, so the GL context must be current.
void ViewportShmWriter::Tick() {
    if (!enabled_) {
        if (active_) {
            Stop();
            cost_accumulator_us_ = cost_average_us_ = cost_reported_us_ = 0.0;
        }
        return;
    }
    // Folds in what was spent since the previous Tick, captures included: an average of 100 us and
    // a new cost of 300 us give 110. The timer below starts after the reset, so this Tick's own
    // cost counts towards the next one.
    cost_average_us_ = cost_average_us_ * 0.95 + cost_accumulator_us_ * 0.05;
    cost_reported_us_ = cost_average_us_;
    cost_accumulator_us_ = 0.0;
    ScopedCostTimer timer(*this);
    const auto now = now_();

    if (!active_) {
        if (now < retry_time_) return;
        pending_ = vs::GeometryFor(static_cast<uint32_t>(std::max(requested_width_.load(), 0)),
                                   static_cast<uint32_t>(std::max(requested_height_.load(), 0)));
        last_request_seen_ = request_counter_;
        if (!CreateMapping()) {
            // A failed creation is tried again after a second, not on each Tick.
            retry_time_ = now + std::chrono::seconds(1);
            state_ = 1;
            return;
        }
        active_ = true;
        recommit_needed_ = false;
        stream_start_ = now;
        captured_before_ = skipped_pending_ = false;
        last_frame_key_ = last_view_key_ = 0;
        pts_.Reset();
        frames_captured_ = 0;
        frames_published_ = 0;
        dropped_ = frames_dropped_status_ = 0;
        reported_generation_ = generation_counter_;
        // A former publisher must have ended before its flags are reset. JoinPublisher leaves
        // stop_ set, and a new thread would return at once if it were not cleared below.
        JoinPublisher();
        {
            std::lock_guard<std::mutex> lock(publisher_mutex_);
            stop_ = frame_pending_ = false;
        }
        busy_ = false;
        release_index_ = -1;
        latency_average_us_ = 0.0;
        // With no thread to be had, frames are not handed over and the stream stays empty.
        publisher_ = WorkerPool::StartLoops({.thread_name = "qj-streamer"},
                                            [this](const std::atomic<bool>&, size_t) { PublishLoop(); });
    }

    if (request_counter_ != last_request_seen_) {
        last_request_seen_ = request_counter_;
        const vs::SlotGeometry g = vs::GeometryFor(static_cast<uint32_t>(std::max(requested_width_.load(), 0)),
                                                   static_cast<uint32_t>(std::max(requested_height_.load(), 0)));
        // Sizes are compared after GeometryFor has adjusted them, so a request that leads to the
        // same slots causes no new commit. Before the first commit, pending_ alone is enough.
        if (g.width != pending_.width || g.height != pending_.height) {
            pending_ = g;
            if (slots_committed_) recommit_needed_ = true;
        }
    }

    bool alive = false;
    WatchCompanion(alive, reported_pid_, reported_subscribers_);
    const bool wanted = alive && reported_subscribers_ != 0;

    // Slot memory is first committed when a live companion has subscribers; until then only the
    // header is in use.
    if (recommit_needed_ || (wanted && !slots_committed_)) {
        if (!CommitSlots()) return;
    }
    slots_allocated_ = slots_committed_;
    if (wanted && slots_committed_) {
        gl_idle_timer_ = false;
        readback_ready_ = PrepareReadback();
        // Captures stay on until nothing is in flight, even when no new ones can start, because
        // CaptureViewport is what collects and unmaps the buffers.
        capture_wanted_ = readback_ready_ || !Idle();
        state_ = readback_ready_ ? 4 : 1;
    } else {
        readback_ready_ = false;
        capture_wanted_ = !Idle();
        state_ = alive ? 3 : 2;
        if (framebuffer_ != 0 || buffers_[0].pbo != 0) {
            if (!gl_idle_timer_) {
                gl_idle_timer_ = true;
                gl_idle_start_ = now;
            } else if (SecondsSince(gl_idle_start_) >= 2.0 && Idle()) {
                // After 2 s without a watcher the GL objects go, but the committed slots stay, so
                // a returning subscriber only needs PrepareReadback.
                ReleaseGlResources();
                gl_idle_timer_ = false;
            }
        }
    }
    frames_dropped_status_ = dropped_;
}

bool ViewportShmWriter::CreateMapping() {
    std::string error;
    // The next generation number is written to the header, and the counter follows only on
    // success, so a failed attempt uses up no number.
    if (!section_.Create(static_cast<uint32_t>(getpid()), generation_counter_ + 1, error)) {
        SetError(CreateFailureText(error, errno));
        return false;
    }
    ++generation_counter_;
    slots_committed_ = false;
    SetError("");
    return true;
}

// Returns false while frames are still under way, and Tick then calls again on its next run.
// Changing the geometry earlier would alter the slot layout under the publisher and make buffers
// of the old size be read with the new one.
bool ViewportShmWriter::CommitSlots() {
    readback_ready_ = false;
    if (busy_ || release_index_ >= 0 || ReadbackInFlight() || buffers_[0].state != 0 || buffers_[1].state != 0) {
        capture_wanted_ = true;  // the captures drain what is in flight
        return false;
    }
    capture_wanted_ = false;
    // These targets have the old size; PrepareReadback makes new ones. Clearing the latch below
    // gives GL set-up another try with the new geometry.
    if (framebuffer_ != 0) ReleaseGlResources();
    error_latched_ = false;
    if (!section_.IsOpen()) {
        state_ = 1;
        return false;
    }
    std::string error;
    if (!section_.CommitGeometry(pending_.width, pending_.height, generation_counter_ + 1, error)) {
        SetError("cannot commit the frame slots");
        state_ = 1;
        return false;
    }
    ++generation_counter_;
    reported_generation_ = generation_counter_;
    slots_committed_ = true;
    recommit_needed_ = false;
    // Forgetting the last capture makes the next one due at once, so the new slots get a picture
    // even if nothing on screen changes.
    captured_before_ = skipped_pending_ = false;
    last_frame_key_ = last_view_key_ = 0;
    return true;
}

// The companion counts as alive while its pid or heartbeat has changed within the last 2 s and its
// process is running. The process is looked up at most every 0.25 s for the same pid, and the
// answer is reused in between.
void ViewportShmWriter::WatchCompanion(bool& alive, uint32_t& pid_out, uint32_t& subscribers_out) {
    const CompanionWords words = section_.Companion();
    const auto now = now_();
    if (words.companion_pid != seen_pid_ || words.heartbeat != seen_heartbeat_) {
        seen_pid_ = words.companion_pid;
        seen_heartbeat_ = words.heartbeat;
        pair_changed_ = now;
    }
    alive = false;
    if (seen_pid_ != 0 && SecondsSince(pair_changed_) < 2.0) {
        if (seen_pid_ != checked_pid_ || SecondsSince(last_check_) >= 0.25) {
            checked_pid_ = seen_pid_;
            last_check_ = now;
            last_check_result_ = IsProcessRunning(seen_pid_);
        }
        alive = last_check_result_;
    }
    pid_out = alive ? words.companion_pid : 0;
    // Words left behind by a dead companion must not keep captures running, so its subscriber
    // count reads as 0.
    subscribers_out = alive ? words.subscribers : 0;
}

bool ViewportShmWriter::PrepareReadback() {
    const vs::SlotGeometry& g = section_.Geometry();
    if (framebuffer_ != 0 && gl_width_ == g.width && gl_height_ == g.height) return true;
    // A failed set-up is not repeated on each Tick; the latch holds until CommitSlots or Stop
    // clears it.
    if (error_latched_) return false;
    ReleaseGlResources();
    if (!LoadReadbackGlFunctions()) {
        error_latched_ = true;
        SetError("OpenGL entry points for the readback are missing");
        return false;
    }
    const auto w = static_cast<int32_t>(g.width), h = static_cast<int32_t>(g.height);
    const bool complete = CreateRgba8Target(w, h, texture_, framebuffer_);
    for (ReadbackBuffer& b : buffers_) {
        b.pbo = CreatePackBuffer(w, h);
        b.state = 0;
        b.fence = nullptr;
    }
    gl_width_ = g.width;
    gl_height_ = g.height;
    if (complete) return true;
    ReleaseGlResources();
    error_latched_ = true;
    SetError("stream framebuffer incomplete");
    return false;
}

// The publisher must be done with any mapped buffer before this runs, since the unmapping takes
// away the memory it reads. Stop joins the thread first, and the callers in Tick wait until
// nothing is in flight.
void ViewportShmWriter::ReleaseGlResources() {
    const GlFunctions& gl = Gl();
    for (ReadbackBuffer& b : buffers_) {
        if (b.fence) gl.glDeleteSync(static_cast<GLsync>(b.fence));
        if (b.pbo) {
            if (b.state == 2) {
                gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, b.pbo);
                gl.glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
                gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
            }
            gl.glDeleteBuffers(1, &b.pbo);
        }
        b = ReadbackBuffer{};
    }
    if (framebuffer_) gl.glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) gl.glDeleteTextures(1, &texture_);
    framebuffer_ = texture_ = gl_width_ = gl_height_ = 0;
}

void ViewportShmWriter::CaptureViewport(const ShownFrameRecord& request, const ShownTexture& shown,
                                        StreamDrawRoutine draw) {
    if (!capture_wanted_) return;
    last_request_playing_ = request.playing;
    last_request_fps_ = request.fps;
    ScopedCostTimer timer(*this);
    SavedGlState saved;
    // GL state is saved only when GL calls will follow, so a call with nothing to do stays cheap.
    if (release_index_ >= 0 || ReadbackInFlight()) {
        saved.Save();
        CollectReadback();
    }
    if (readback_ready_ && framebuffer_ != 0) {
        ReadbackBuffer* free_buffer = nullptr;
        int in_use = 0;
        for (ReadbackBuffer& b : buffers_) {
            if (b.state != 0) ++in_use;
            else if (!free_buffer)
                free_buffer = &b;
        }
        const CompanionWords words = section_.Companion();
        const uint64_t read = words.last_read_sequence;
        // Half the sequence is the number of frames published. With 5 published and 4 read, a
        // capture may start if no buffer is in use (5 > 5 is false), but not with one in use (6 >
        // 5). A companion that has read nothing yet does not count as lagging.
        const bool lags = read != 0 && section_.Sequence() / 2 + in_use > read / 2 + 1;
        const bool can_capture = free_buffer != nullptr && !lags;
        const double since = SecondsSince(last_capture_);
        const bool frame_changed = !captured_before_ || request.content_key != last_frame_key_;
        const bool view_changed = !captured_before_ || request.look_key != last_view_key_;
        const bool stale = !captured_before_ || since >= 1.0;
        bool due;
        if (request.playing) {
            const float fps = request.fps > 0.5f && request.fps < 1000.0f ? request.fps : 24.0f;
            const double period_s = static_cast<double>(static_cast<int64_t>(1000000.0 / fps)) / 1e6;
            // In playback a new frame is due at once, while a mere change of view waits for one
            // frame period, so dragging the picture does not outrun the clip's rate. An unusable
            // rate counts as 24 fps, about 41.7 ms.
            due = frame_changed || (view_changed && since >= period_s) || stale;
        } else {
            // A still picture is captured again after 1 s even if nothing has changed.
            due = view_changed || stale;
        }
        if (due && !can_capture && view_changed) {
            // A missed view counts as dropped only when another missed view replaces it. If A and
            // then B cannot be captured, A is counted; B is not if it is captured afterwards.
            if (skipped_pending_ && skipped_view_key_ != request.look_key) ++dropped_;
            skipped_pending_ = true;
            skipped_view_key_ = request.look_key;
        }
        frames_dropped_status_ = dropped_;
        if (due && can_capture) {
            if (!saved.saved) saved.Save();
            IssueReadback(*free_buffer, request, shown, draw);
        }
    }
    saved.Restore();
}

void ViewportShmWriter::IssueReadback(ReadbackBuffer& b, const ShownFrameRecord& request, const ShownTexture& shown,
                                      StreamDrawRoutine draw) {
    const GlFunctions& gl = Gl();
    const int fw = static_cast<int>(gl_width_), fh = static_cast<int>(gl_height_);
    const StreamRect rect =
        request.shown ? PlaceStreamPicture(static_cast<float>(fw), static_cast<float>(fh), request.picture_width,
                                           request.picture_height, request.zoom, request.pan_x, request.pan_y)
                      : StreamRect{};
    // An active scissor would limit the clear, leaving old pixels around the picture.
    ReadbackGlExtra().Disable(GL_SCISSOR_TEST);
    gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
    gl.glViewport(0, 0, fw, fh);
    GLfloat old_clear[4] = {0, 0, 0, 0};
    ReadbackGlExtra().GetFloatv(GL_COLOR_CLEAR_VALUE, old_clear);
    gl.glClearColor(0, 0, 0, 1);
    gl.glClear(GL_COLOR_BUFFER_BIT);
    gl.glClearColor(old_clear[0], old_clear[1], old_clear[2], old_clear[3]);
    const float r[4] = {rect.x, rect.y, rect.width, rect.height};
    // With nothing to show, the cleared black frame is sent all the same.
    const bool drawn = request.shown && draw != nullptr && rect.width > 0 && rect.height > 0;
    if (drawn) {
        draw(shown, r, fw, fh);
        gl.glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);  // the routine may have moved it
    }

    gl.glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    b.fence = ReadIntoPackBuffer(b.pbo, fw, fh);

    const auto now = now_();
    FrameRecord& rec = b.record;
    rec.shm.frame_index = request.frame;
    rec.capture_us = std::chrono::duration_cast<std::chrono::microseconds>(now - stream_start_).count();
    // Called once per capture, in capture order, because the clock builds each time on the one
    // before.
    rec.shm.pts_us = pts_.Next(rec.capture_us, request.playing, request.frame, request.fps);
    rec.shm.paused = !request.playing;
    rec.shm.clip_fps = request.fps;
    std::memcpy(rec.shm.picture_rect, r, sizeof r);
    // Without a fence the completion could not be checked, so the buffer stays free.
    b.state = b.fence ? 1 : 0;
    b.serial = ++serial_counter_;

    captured_before_ = true;
    last_capture_ = now;
    last_frame_key_ = request.content_key;
    last_view_key_ = request.look_key;
    skipped_pending_ = false;
    frames_captured_.fetch_add(1);
    source_width_ = drawn || (request.shown && draw) ? request.frame_width : 0;
    source_height_ = drawn || (request.shown && draw) ? request.frame_height : 0;
}

void ViewportShmWriter::CollectReadback() {
    const GlFunctions& gl = Gl();
    // The exchange takes the returned index exactly once, even if the publisher thread is working
    // at the same time.
    const int32_t released = release_index_.exchange(-1);
    if ((released == 0 || released == 1) && buffers_[released].state == 2) {
        gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, buffers_[released].pbo);
        gl.glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        buffers_[released].state = 0;
    }
    // The publisher holds one frame at a time. If it finishes just after the exchange above,
    // release_index_ is set again and the buffer is unmapped on the next call.
    if (busy_ || release_index_ >= 0) return;
    int pick = -1;
    for (int i = 0; i < 2; ++i) {
        // The older readback goes first, which keeps frames in order.
        if (buffers_[i].state == 1 && (pick < 0 || buffers_[i].serial < buffers_[pick].serial)) pick = i;
    }
    if (pick < 0) return;
    ReadbackBuffer& b = buffers_[pick];
    // An unfinished readback is left for a later call rather than waited for.
    if (!FenceSignalled(static_cast<GLsync>(b.fence))) return;
    gl.glDeleteSync(static_cast<GLsync>(b.fence));
    b.fence = nullptr;
    const GLsizeiptr bytes = GLsizeiptr{gl_width_} * gl_height_ * 4;
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, b.pbo);
    void* pixels = gl.glMapBufferRange(GL_PIXEL_PACK_BUFFER, 0, bytes, GL_MAP_READ_BIT);
    if (!pixels) {
        b.state = 0;
        return;
    }
    b.state = 2;
    if (!HandToPublisher(static_cast<const unsigned char*>(pixels), static_cast<int32_t>(gl_width_ * 4), b.record,
                         pick)) {
        // The buffer is still bound from the mapping above; its frame is given up and the buffer
        // is free again.
        gl.glUnmapBuffer(GL_PIXEL_PACK_BUFFER);
        b.state = 0;
    }
}

bool ViewportShmWriter::HandToPublisher(const unsigned char* pixels, int32_t stride, const FrameRecord& record,
                                        int32_t index) {
    if (!publisher_ || busy_) return false;
    // Set before the publisher is woken: were it set afterwards, a quick publisher could clear it
    // first and it would stay true for good.
    busy_ = true;
    {
        std::lock_guard<std::mutex> lock(publisher_mutex_);
        handed_pixels_ = pixels;
        handed_stride_ = stride;
        handed_record_ = record;
        handed_index_ = index;
        frame_pending_ = true;
    }
    publisher_wake_.notify_one();
    return true;
}

void ViewportShmWriter::PublishLoop() {
    std::unique_lock<std::mutex> lock(publisher_mutex_);
    for (;;) {
        publisher_wake_.wait(lock, [this] { return stop_ || frame_pending_; });
        // A frame handed over before the stop is still published; the thread ends only when none
        // is pending.
        if (!frame_pending_) return;  // stopped with nothing left to publish
        const unsigned char* pixels = handed_pixels_;
        const int32_t stride = handed_stride_;
        const FrameRecord record = handed_record_;
        const int32_t index = handed_index_;
        frame_pending_ = false;
        // The pixel copy runs without the lock. The geometry cannot change meanwhile, because
        // CommitSlots holds off while busy_ is set.
        lock.unlock();
        const uint32_t height = section_.Geometry().height;
        if (section_.IsOpen() && pixels && height > 0) {
            // The read-back's first row is the picture's bottom: walk it upwards.
            section_.PublishFrame(pixels + ptrdiff_t{stride} * (height - 1), -ptrdiff_t{stride}, record.shm);
            frames_published_.fetch_add(1);
            if (index >= 0) {
                const auto captured = stream_start_ + std::chrono::microseconds(record.capture_us);
                const double l = std::chrono::duration<double, std::micro>(now_() - captured).count();
                const double avg = latency_average_us_;
                // The first latency is taken as it is, later ones weigh a fifth: 1000 us followed
                // by 2000 us gives 1200.
                latency_average_us_ = avg == 0.0 ? l : avg * 0.8 + l * 0.2;
            }
        }
        // The index is stored before busy_ is cleared, so whoever sees the publisher idle also
        // sees the buffer waiting to be unmapped.
        if (index >= 0) release_index_ = index;
        busy_ = false;
        lock.lock();
        if (stop_ && !frame_pending_) return;
    }
}

void ViewportShmWriter::JoinPublisher() {
    {
        std::lock_guard<std::mutex> lock(publisher_mutex_);
        // Set under the lock, so the publisher cannot miss the wake between testing its condition
        // and going to sleep.
        stop_ = true;
    }
    publisher_wake_.notify_all();
    JoinAndRelease(publisher_);
    busy_ = false;
}

// The order matters: the reader is told first while the mapping stays, then the publisher is
// joined, and only then may the mapped buffers and the section it was using go away.
void ViewportShmWriter::Stop() {
    capture_wanted_ = false;
    section_.MarkClosed();
    JoinPublisher();
    release_index_ = -1;
    if (framebuffer_ != 0 || buffers_[0].pbo != 0 || buffers_[1].pbo != 0) ReleaseGlResources();
    section_.Close();
    slots_committed_ = false;
    active_ = false;
    error_latched_ = false;
    gl_idle_timer_ = false;
    captured_before_ = skipped_pending_ = false;
    last_frame_key_ = last_view_key_ = 0;
    last_request_playing_ = false;
    state_ = 0;
    reported_pid_ = reported_subscribers_ = 0;
    slots_allocated_ = false;
    readback_ready_ = false;
}

void ViewportShmWriter::Shutdown() {
    // Cleared first so that a later Tick does not open the stream again.
    enabled_ = false;
    if (active_ || publisher_) Stop();
}

// Gives the seconds until the stream next needs a call, or -1 when it asks for none, as during
// playback at 10 fps or more. Work in flight gives 0, so that it is collected soon.
double ViewportShmWriter::WakeDelay(bool playing) const {
    if (!active_) return -1.0;
    if (last_request_playing_ && playing && last_request_fps_ >= 10.0f) return -1.0;
    if (busy_ || release_index_ >= 0 || ReadbackInFlight()) return 0.0;
    if (!readback_ready_) return -1.0;
    // The 2 ms put the wake just past the 1 s refresh limit in CaptureViewport: 0.4 s after a
    // capture this gives 0.602.
    if (captured_before_ && !skipped_pending_) return std::max(1.0 - SecondsSince(last_capture_), 0.0) + 0.002;
    return 0.02;
}

ViewportShmStatus ViewportShmWriter::StateWord() const {
    ViewportShmStatus s;
    s.enabled = enabled_;
    s.state_word = ViewportShmStateWord(state_, s.enabled);
    {
        std::lock_guard<std::mutex> lock(error_mutex_);
        s.error_text = error_text_;
    }
    s.companion_pid = reported_pid_;
    s.subscribers = reported_subscribers_;
    // The size comes from the latest request, so it can differ from the committed slots until the
    // next commit.
    const vs::SlotGeometry g = vs::GeometryFor(static_cast<uint32_t>(std::max(requested_width_.load(), 0)),
                                               static_cast<uint32_t>(std::max(requested_height_.load(), 0)));
    s.width = g.width;
    s.height = g.height;
    s.generation = reported_generation_;
    s.slots_allocated = slots_allocated_;
    s.gl_resources = framebuffer_ != 0;
    s.frames_captured = frames_captured_;
    s.frames_published = frames_published_;
    s.frames_dropped = frames_dropped_status_;
    s.render_cost_us = cost_reported_us_;
    s.publish_latency_us = latency_average_us_;
    s.source_width = source_width_;
    s.source_height = source_height_;
    if (section_.IsOpen()) s.section_name = section_.Name();
    return s;
}

// The object is never deleted, so its destructor does not run at exit; Shutdown, or a Tick after
// switching off, is what closes the stream.
ViewportShmWriter& TheViewportShmWriter() {
    static ViewportShmWriter* writer = new ViewportShmWriter;  // lives to process exit
    DOVRANE_MAIN_THREAD_STATIC(writer);
    return *writer;
}

namespace {
std::atomic<bool> g_remote_guest_stream{false};
}

void SetRemoteGuestStream(bool on, int32_t width, int32_t height) {
    // Switching off what is off is nothing; switching on again applies the size again.
    if (!on && !g_remote_guest_stream) return;
    g_remote_guest_stream = on;
    TheViewportShmWriter().Request(on, width, height);
    WriteInfoLog(std::string("[Stream] remote-guest stream ") + (on ? "on" : "off"));
}

// Tells whether the switch is on, not whether frames are flowing; the latter is in the writer's
// StateWord.
bool RemoteGuestStreamOn() { return g_remote_guest_stream; }
