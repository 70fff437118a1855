#pragma once
// The player's viewport writer: while the remote-guest stream is on it keeps
// the owner-only section for the companion, watches whether a live companion
// wants the picture, draws the viewer's picture into a framebuffer of the
// stream's size, reads it back without stalling (two pixel-pack buffers and
// fences) and lets the "qj-streamer" thread copy each frame into a slot.
// Everything but the publisher thread runs on the main thread, with the
// player's GL context current: it draws on that context and owns neither it
// nor the window.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "foundation/steady_now.h"
#include "platform/worker_pool.h"
#include "online/stream/viewport_shm_section.h"

// Chained 64-bit hash of bytes; the caller builds the capture keys with it.
uint64_t HashBytes(uint64_t seed, const void* bytes, size_t length);

// Where a picture of source size (w, h) with zoom and pan lands in a frame of
// W x H; origin top-left, y down. All zeros when any size is not above 0.
struct StreamRect {
    float x = 0, y = 0, width = 0, height = 0;
};
StreamRect PlaceStreamPicture(float frame_width, float frame_height, float source_width, float source_height,
                              float zoom, float pan_x, float pan_y);

// Presentation times of captured frames: consecutive frames while playing
// snap to the clip's frame grid; every value is at least 1 ms past the last.
class PresentationClock {
public:
    int64_t Next(int64_t capture_us, bool playing, int64_t frame_index, float fps);
    void Reset() { *this = PresentationClock{}; }

private:
    int64_t last_pts_ = -1;
    int64_t last_frame_ = -1;
    bool last_playing_ = false;
};

// The writer's state words: 0 "starting"/"off", 1 "error",
// 2 "waiting_for_companion", 3 "idle", 4 "streaming".
const char* ViewportShmStateWord(int32_t state, bool enabled);

struct ViewportShmStatus {
    bool enabled = false;
    std::string state_word = "off";
    std::string error_text;
    uint32_t companion_pid = 0;
    uint32_t subscribers = 0;
    uint32_t width = 0, height = 0;
    uint32_t generation = 0;
    bool slots_allocated = false;
    bool gl_resources = false;
    uint64_t frames_captured = 0, frames_published = 0, frames_dropped = 0;
    double render_cost_us = 0.0, publish_latency_us = 0.0;
    int32_t source_width = 0, source_height = 0;
    std::string section_name;
};

struct ShownFrameRecord {
    bool shown = false;                           // a picture was drawn this tick
    float picture_width = 0, picture_height = 0;  // the picture as shown, after pixel aspect
    float zoom = 1.0f;
    float pan_x = 0, pan_y = 0;
    uint64_t content_key = 0;  // what is shown
    uint64_t look_key = 0;     // the content key and everything that changes the look
    int64_t frame = -1;        // -1 when nothing is shown
    bool playing = false;
    float fps = 0.0f;
    int32_t frame_width = 0, frame_height = 0;  // the decoded frame's pixels
};

struct ViewerDrawState;

// The picture the viewer drew this tick, handed beside the record to the
// read-back: its GL texture (0 for none), the draw state it was drawn with
// (may be null) and the texture coordinates of its top-left and
// bottom-right corners.
struct ShownTexture {
    uint32_t texture = 0;
    const ViewerDrawState* state = nullptr;
    float uv0[2] = {0.0f, 0.0f};
    float uv1[2] = {1.0f, 1.0f};
};

// Draws the shown picture into `rect` (top-left origin) of the bound
// framebuffer of `fb_width` x `fb_height`.
using StreamDrawRoutine = void (*)(const ShownTexture& shown, const float rect[4], int fb_width, int fb_height);

class ViewportShmWriter {
public:
    // `now` is the clock of the heartbeat watch, the retry and the capture pace.
    explicit ViewportShmWriter(SteadyNow now = RealSteadyNow) : now_(std::move(now)) {}
    ~ViewportShmWriter();
    ViewportShmWriter(const ViewportShmWriter&) = delete;
    ViewportShmWriter& operator=(const ViewportShmWriter&) = delete;

    void Request(bool on, int32_t width, int32_t height);
    void Tick();
    void CaptureViewport(const ShownFrameRecord& request, const ShownTexture& shown, StreamDrawRoutine draw);
    double WakeDelay(bool playing) const;
    ViewportShmStatus StateWord() const;
    void Shutdown();
    void Stop();

private:
    using Clock = std::chrono::steady_clock;
    double SecondsSince(Clock::time_point t) const { return std::chrono::duration<double>(now_() - t).count(); }

    const SteadyNow now_;
    struct FrameRecord {
        ViewportFrameRecord shm;
        int64_t capture_us = 0;
    };
    struct ReadbackBuffer {
        uint32_t pbo = 0;
        void* fence = nullptr;
        int state = 0;  // 0 free, 1 read-back issued, 2 mapped and with the publisher
        uint64_t serial = 0;
        FrameRecord record;
    };

    bool CreateMapping();
    bool CommitSlots();
    void WatchCompanion(bool& alive, uint32_t& pid, uint32_t& subscribers);
    bool PrepareReadback();
    void ReleaseGlResources();
    void CollectReadback();
    bool HandToPublisher(const unsigned char* pixels, int32_t stride, const FrameRecord& record, int32_t index);
    void PublishLoop();
    void JoinPublisher();
    bool Idle() const;
    bool ReadbackInFlight() const;
    void IssueReadback(ReadbackBuffer& buffer, const ShownFrameRecord& request, const ShownTexture& shown,
                       StreamDrawRoutine draw);
    void SetError(const std::string& text);

    // request
    std::atomic<bool> enabled_{false};
    std::atomic<int32_t> requested_width_{1920}, requested_height_{1080};
    std::atomic<int32_t> request_counter_{0};
    int32_t last_request_seen_ = 0;

    // section
    bool active_ = false;
    ViewportShmSection section_;
    Clock::time_point retry_time_{};
    Clock::time_point stream_start_{};
    viewport_shm::SlotGeometry pending_{};
    bool slots_committed_ = false;
    bool recommit_needed_ = false;
    uint32_t generation_counter_ = 0;

    // companion watch
    uint32_t seen_pid_ = 0, seen_heartbeat_ = 0;
    Clock::time_point pair_changed_{};
    uint32_t checked_pid_ = 0;
    Clock::time_point last_check_{};
    bool last_check_result_ = false;

    // capture (main thread)
    bool capture_wanted_ = false;
    bool readback_ready_ = false;
    uint32_t texture_ = 0, framebuffer_ = 0, gl_width_ = 0, gl_height_ = 0;
    bool error_latched_ = false;
    ReadbackBuffer buffers_[2];
    uint64_t serial_counter_ = 0;
    bool captured_before_ = false;
    Clock::time_point last_capture_{};
    uint64_t last_frame_key_ = 0, last_view_key_ = 0;
    bool skipped_pending_ = false;
    uint64_t skipped_view_key_ = 0;
    uint64_t dropped_ = 0;
    PresentationClock pts_;
    bool last_request_playing_ = false;
    float last_request_fps_ = 0.0f;
    bool gl_idle_timer_ = false;
    Clock::time_point gl_idle_start_{};

    // publisher hand-off
    std::mutex publisher_mutex_;
    std::condition_variable publisher_wake_;
    bool stop_ = false, frame_pending_ = false;
    const unsigned char* handed_pixels_ = nullptr;
    int32_t handed_stride_ = 0;
    FrameRecord handed_record_;
    int32_t handed_index_ = -1;
    std::atomic<bool> busy_{false};
    std::atomic<int32_t> release_index_{-1};
    std::unique_ptr<WorkerPool> publisher_;  // while streaming: the one thread publishing frames

    // status
    int32_t state_ = 0;
    uint32_t reported_pid_ = 0, reported_subscribers_ = 0, reported_generation_ = 0;
    bool slots_allocated_ = false;
    std::atomic<uint64_t> frames_captured_{0}, frames_published_{0};
    uint64_t frames_dropped_status_ = 0;
    double cost_accumulator_us_ = 0.0, cost_average_us_ = 0.0, cost_reported_us_ = 0.0;
    std::atomic<double> latency_average_us_{0.0};
    int32_t source_width_ = 0, source_height_ = 0;
    mutable std::mutex error_mutex_;
    std::string error_text_;

    friend class ScopedCostTimer;
};

// The process-wide writer (lives until process exit).
ViewportShmWriter& TheViewportShmWriter();

// The remote-guest stream switch: on/off and the wanted picture size, handed
// to the writer. Off at start.
void SetRemoteGuestStream(bool on, int32_t width, int32_t height);
bool RemoteGuestStreamOn();
