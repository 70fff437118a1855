#pragma once
// The companion's side of the viewport hand-over: it opens the player's
// section by process id, validates the header, copies whole frames out with
// the torn-read check and keeps its four words (presence, heartbeat, wanted
// guests, last frame read) in the header.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/worker_pool.h"
#include "platform/shared_section.h"

enum class ShmErrorKind {
    none,
    no_new_frame,
    geometry_changed,
    stream_closed,
    frame_overwritten,
    not_attached,
    invalid_header,
    unsupported_pixel_format,
    other,
};

struct ShmError {
    ShmErrorKind kind = ShmErrorKind::none;
    std::string text;
    explicit operator bool() const { return kind != ShmErrorKind::none; }
};

struct ShmGeometry {
    int64_t width = 0, height = 0, stride = 0;
    uint64_t slot_size = 0;
    uint64_t slot_offset[2] = {0, 0};
    uint32_t generation = 0;
    int64_t FrameSize() const { return width * height * 4; }
    bool HasSlots() const { return width > 0; }
};

struct ShmFrameInfo {
    uint64_t sequence = 0;
    int64_t frame_index = 0;
    int64_t pts_us = 0;
    bool is_paused = false;
    float clip_fps = 0.0f;
    uint32_t slot = 0;
    float picture_rect[4] = {0, 0, 0, 0};
};

// The header words the geometry depends on, as read in one snapshot.
struct ShmRawHeader {
    uint32_t magic = 0, version = 0, pixel_format = 0, width = 0, height = 0, stride = 0;
    uint64_t slot0_offset = 0, slot1_offset = 0, slot_size = 0;
    uint32_t player_pid = 0, generation = 0;
};

// Checks a snapshot against the committed size and the expected player id
// (0 skips that rule); the first rule that fails gives the error.
ShmError ValidateShmHeader(uint64_t committed, uint32_t pid, const ShmRawHeader& raw, ShmGeometry& out);

class ShmReader {
public:
    explicit ShmReader(uint32_t pid);
    ~ShmReader();
    ShmReader(const ShmReader&) = delete;
    ShmReader& operator=(const ShmReader&) = delete;

    ShmError Attach(ShmGeometry& out);
    ShmError Revalidate(ShmGeometry& out);
    void Detach();
    // Leaves the header with no subscribers and, unless a newer companion
    // took the slot, no companion process id.
    void Close();
    ShmGeometry Geometry();
    void SetSubscribers(uint32_t count);
    void MarkAlive();
    ShmError ReadFrame(std::vector<unsigned char>& dst, bool again, ShmFrameInfo& info);
    ShmError WaitForFrame(int timeout_ms, std::vector<unsigned char>& dst, ShmFrameInfo& info);
    ShmError WaitForGeometry(int timeout_ms);
    bool IsPlayerAlive() const;
    uint32_t Pid() const { return pid_; }
    uint64_t Heartbeats() const { return heartbeats_.load(); }

private:
    void ReleaseLocked(bool clear);
    void ReassertLocked();
    bool MagicValidLocked() const;
    void HeartbeatLoop();

    const uint32_t pid_;
    std::mutex mu_;
    SharedSection section_;
    SharedEvent event_;
    ShmGeometry geom_;
    bool valid_ = false;
    uint64_t last_sequence_ = 0;
    std::atomic<uint32_t> desired_{0};
    std::atomic<int64_t> alive_ns_{0};
    std::atomic<uint64_t> heartbeats_{0};
    std::condition_variable stop_cv_;
    bool stopping_ = false;
    std::unique_ptr<WorkerPool> heartbeat_;
};
