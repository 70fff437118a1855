/*
 * Hands picture frames to another process through a shared section made of a header and two pixel
 * slots. Create writes an idle header, CommitGeometry then places the slots, and PublishFrame
 * fills them in turn, doing nothing until a geometry is committed. The header's sequence number is
 * odd while a frame's fields change and even once they are whole. MarkClosed and Close zero the
 * magic to tell the reader that the stream is over.
 */
#include "online/stream/viewport_shm_section.h"

#include <algorithm>
#include <cstring>

namespace vs = viewport_shm;

bool ViewportShmSection::Create(uint32_t pid, uint32_t generation, std::string& error) {
    Close();
    if (!CreateSharedSection(vs::SectionName(pid), vs::kReservedBytes, vs::kHeaderBytes, section_, error)) return false;
    // Without the event the section is of no use, so it is removed again and a failed Create
    // leaves nothing open.
    if (!CreateSharedEvent(vs::EventName(pid), event_, error)) {
        CloseSharedSection(section_, true);
        return false;
    }
    unsigned char* h = section_.base;
    std::memset(h, 0, 256);
    vs::Store<uint32_t>(h, vs::off::version, vs::kVersion);
    vs::Store<uint32_t>(h, vs::off::player_pid, pid);
    vs::Store<uint32_t>(h, vs::off::pixel_format, 0);
    vs::Store<int64_t>(h, vs::off::frame_index, -1);
    vs::Store<uint32_t>(h, vs::off::generation, generation);
    // The magic goes in after the other fields, so a reader that waits for it finds the idle
    // header filled in.
    vs::Store<uint32_t>(h, vs::off::magic, vs::kMagic);
    geometry_ = vs::SlotGeometry{};
    frames_ = 0;
    last_pts_us_ = 0;
    return true;
}

bool ViewportShmSection::CommitGeometry(uint32_t width, uint32_t height, uint32_t generation, std::string& error) {
    if (!IsOpen()) {
        error = "the viewport section is not open";
        return false;
    }
    const vs::SlotGeometry g = vs::GeometryFor(width, height);
    if (!CommitSharedSection(section_, g.committed_bytes, error)) return false;
    unsigned char* h = section_.base;
    vs::Store<uint32_t>(h, vs::off::width, g.width);
    vs::Store<uint32_t>(h, vs::off::height, g.height);
    vs::Store<uint32_t>(h, vs::off::stride, g.stride);
    vs::Store<uint32_t>(h, vs::off::pixel_format, 0);
    vs::Store<uint64_t>(h, vs::off::slot0_offset, g.slot0_offset);
    vs::Store<uint64_t>(h, vs::off::slot1_offset, g.slot1_offset);
    vs::Store<uint64_t>(h, vs::off::slot_size, g.slot_size);
    vs::Store<uint32_t>(h, vs::off::generation, generation);
    // Kept only once the commit has succeeded; a failure leaves the former geometry in force. The
    // frame count and the sequence run on across a change of size.
    geometry_ = g;
    SignalSharedEvent(event_);
    return true;
}

void ViewportShmSection::PublishFrame(const unsigned char* pixels, ptrdiff_t source_stride,
                                      const ViewportFrameRecord& record) {
    if (!IsOpen() || geometry_.width == 0) return;
    unsigned char* h = section_.base;
    const uint64_t sequence = vs::Load<uint64_t>(h, vs::off::sequence);
    // Sequence 0 means that no frame has been published yet, so slot 0 comes first; after that the
    // slots alternate and the one last announced is left untouched during the copy.
    const uint32_t slot = sequence == 0 ? 0 : 1 - vs::Load<uint32_t>(h, vs::off::active_slot);
    unsigned char* target = h + (slot == 0 ? geometry_.slot0_offset : geometry_.slot1_offset);
    const size_t row_bytes = size_t{geometry_.width} * 4;
    for (uint32_t row = 0; row < geometry_.height; ++row)
        std::memcpy(target + size_t{row} * geometry_.stride, pixels + ptrdiff_t{row} * source_stride, row_bytes);

    // Each frame's time is at least 1 ms past the previous one's.
    const int64_t pts = frames_ == 0 ? record.pts_us : std::max(record.pts_us, last_pts_us_ + 1000);
    // The third frame (frames_ = 2) sets 5 here and 6 at the end; a reader that sees an odd or
    // changed number must read the fields again.
    vs::Store<uint64_t>(h, vs::off::sequence, 2 * frames_ + 1);
    vs::Store<int64_t>(h, vs::off::frame_index, record.frame_index);
    vs::Store<uint32_t>(h, vs::off::is_paused, record.paused ? 1u : 0u);
    vs::Store<float>(h, vs::off::clip_fps, record.clip_fps);
    vs::Store<int64_t>(h, vs::off::pts_us, pts);
    for (int i = 0; i < 4; ++i) vs::Store<float>(h, vs::off::picture_rect + 4 * i, record.picture_rect[i]);
    vs::Store<uint32_t>(h, vs::off::active_slot, slot);
    vs::Store<uint64_t>(h, vs::off::sequence, 2 * frames_ + 2);
    ++frames_;
    last_pts_us_ = pts;
    SignalSharedEvent(event_);
}

void ViewportShmSection::MarkClosed() {
    if (!IsOpen()) return;
    vs::Store<uint32_t>(section_.base, vs::off::magic, 0);
    SignalSharedEvent(event_);
}

void ViewportShmSection::Close() {
    MarkClosed();
    CloseSharedEvent(event_, true);
    CloseSharedSection(section_, true);
    geometry_ = vs::SlotGeometry{};
}

uint64_t ViewportShmSection::Sequence() const {
    return IsOpen() ? vs::Load<uint64_t>(section_.base, vs::off::sequence) : 0;
}

// Returns zeros while the section is closed. The words are loaded one by one, so they may stem
// from slightly different moments.
CompanionWords ViewportShmSection::Companion() const {
    CompanionWords words;
    if (!IsOpen()) return words;
    unsigned char* h = section_.base;
    words.companion_pid = vs::Load<uint32_t>(h, vs::off::companion_pid);
    words.heartbeat = vs::Load<uint32_t>(h, vs::off::heartbeat);
    words.subscribers = vs::Load<uint32_t>(h, vs::off::subscribers);
    words.last_read_sequence = vs::Load<uint64_t>(h, vs::off::last_read_sequence);
    return words;
}
