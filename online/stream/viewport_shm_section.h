#pragma once
// The player's side of the viewport hand-over: it creates the owner-only
// section and event named after its own process id, commits frame slots for
// a geometry, publishes frames into the slot that is not active, and reads
// the four words the companion writes back.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/viewport_shm_layout.h"
#include "platform/shared_section.h"

struct ViewportFrameRecord {
    int64_t frame_index = -1;
    int64_t pts_us = 0;
    bool paused = false;
    float clip_fps = 0.0f;
    float picture_rect[4] = {0, 0, 0, 0};  // x, y, width, height in frame pixels, y down
};

struct CompanionWords {
    uint32_t companion_pid = 0;
    uint32_t heartbeat = 0;
    uint32_t subscribers = 0;
    uint64_t last_read_sequence = 0;
};

class ViewportShmSection {
public:
    ViewportShmSection() = default;
    ViewportShmSection(const ViewportShmSection&) = delete;
    ViewportShmSection& operator=(const ViewportShmSection&) = delete;
    ~ViewportShmSection() { Close(); }

    // Creates section and event for `pid`; both names must be new. The idle
    // header is written with `generation`, which the caller raises per process.
    bool Create(uint32_t pid, uint32_t generation, std::string& error);
    // Commits slots for `width` x `height` (clamped and made even) and writes
    // the geometry with `generation`. Only while no frame is being written.
    bool CommitGeometry(uint32_t width, uint32_t height, uint32_t generation, std::string& error);
    // Copies `height` rows of width x 4 bytes, `source_stride` apart, into the
    // slot that is not active and announces the frame. A negative stride walks
    // the source upwards (a GL read-back, whose first row is the bottom one,
    // passed as a pointer to its last row).
    void PublishFrame(const unsigned char* pixels, ptrdiff_t source_stride, const ViewportFrameRecord& record);
    // Zeroes the magic and wakes the reader; the mapping stays.
    void MarkClosed();
    // Zeroes the magic, wakes the reader, and removes both names.
    void Close();

    bool IsOpen() const { return section_.base != nullptr; }
    const viewport_shm::SlotGeometry& Geometry() const { return geometry_; }
    uint64_t Sequence() const;
    CompanionWords Companion() const;
    const std::string& Name() const { return section_.name; }

private:
    SharedSection section_;
    SharedEvent event_;
    viewport_shm::SlotGeometry geometry_{};
    uint64_t frames_ = 0;
    int64_t last_pts_us_ = 0;
};
