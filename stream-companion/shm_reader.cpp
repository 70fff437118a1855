/*
 * Maps the shared memory a player process publishes for its pid, checks the geometry in its header
 * and copies frames out of it. Attach must succeed before frames can be read; WaitForFrame then
 * ends in ReadFrame, and after a geometry change Revalidate takes up the new layout on the same
 * mapping. Frames are read without locking out the writer: the sequence and generation words are
 * compared before and after each copy. A background thread advances the heartbeat word while
 * MarkAlive keeps being called. The mutex mu_ guards the mapping, the accepted geometry and the
 * last sequence between that thread and the callers.
 */
#include "stream-companion/shm_reader.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <csignal>
#include <cstring>
#include <limits>
#include <unistd.h>

#include "foundation/viewport_shm_layout.h"
#include "platform/process_alive.h"
#include "stream-companion/companion_log.h"

namespace vs = viewport_shm;

namespace {

const char* KindText(ShmErrorKind kind) {
    switch (kind) {
        case ShmErrorKind::no_new_frame: return "no new frame";
        case ShmErrorKind::geometry_changed: return "stream geometry changed";
        case ShmErrorKind::stream_closed: return "stream closed by the player (magic 0)";
        case ShmErrorKind::frame_overwritten: return "frame overwritten while it was read";
        case ShmErrorKind::not_attached: return "shared memory not attached";
        case ShmErrorKind::invalid_header: return "invalid shared memory header";
        case ShmErrorKind::unsupported_pixel_format: return "unsupported pixel format";
        default: return "";
    }
}

ShmError Plain(ShmErrorKind kind) { return {kind, KindText(kind)}; }
ShmError Detail(ShmErrorKind kind, const std::string& detail) {
    return {kind, std::string(KindText(kind)) + ": " + detail};
}
ShmError Invalid(const std::string& detail) { return Detail(ShmErrorKind::invalid_header, detail); }

std::string Num(uint64_t v) { return std::to_string(v); }

int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The fields are loaded one after another, so the result can mix two states if the header is
// rewritten meanwhile. It must not be trusted until the generation has been compared, as
// SnapshotGeometry does.
ShmRawHeader ReadRaw(unsigned char* h) {
    ShmRawHeader r;
    r.magic = vs::Load<uint32_t>(h, vs::off::magic);
    r.version = vs::Load<uint32_t>(h, vs::off::version);
    r.pixel_format = vs::Load<uint32_t>(h, vs::off::pixel_format);
    r.width = vs::Load<uint32_t>(h, vs::off::width);
    r.height = vs::Load<uint32_t>(h, vs::off::height);
    r.stride = vs::Load<uint32_t>(h, vs::off::stride);
    r.slot0_offset = vs::Load<uint64_t>(h, vs::off::slot0_offset);
    r.slot1_offset = vs::Load<uint64_t>(h, vs::off::slot1_offset);
    r.slot_size = vs::Load<uint64_t>(h, vs::off::slot_size);
    r.player_pid = vs::Load<uint32_t>(h, vs::off::player_pid);
    r.generation = vs::Load<uint32_t>(h, vs::off::generation);
    return r;
}

// Up to 9 readings: one counts when the generation did not move around it.
ShmError SnapshotGeometry(unsigned char* h, uint64_t committed, uint32_t pid, ShmGeometry& out) {
    // With generation 7 before and 8 after, the reading is dropped and taken again at once,
    // without a pause. The first steady reading decides, even when validation rejects it, so only
    // a moving generation is retried.
    for (int attempt = 0; attempt < 9; ++attempt) {
        const uint32_t before = vs::Load<uint32_t>(h, vs::off::generation);
        const ShmRawHeader raw = ReadRaw(h);
        const uint32_t after = vs::Load<uint32_t>(h, vs::off::generation);
        if (before == raw.generation && after == raw.generation) return ValidateShmHeader(committed, pid, raw, out);
    }
    return Invalid("generation keeps changing");
}

// Compares the live header with the geometry that passed validation. ReadFrame copies by the
// accepted values, so a header that differs in any of them must stop the copy and lead to
// Revalidate.
bool SameGeometry(unsigned char* h, const ShmGeometry& g) {
    return vs::Load<uint32_t>(h, vs::off::generation) == g.generation &&
           vs::Load<uint32_t>(h, vs::off::width) == g.width && vs::Load<uint32_t>(h, vs::off::height) == g.height &&
           vs::Load<uint32_t>(h, vs::off::stride) == g.stride &&
           vs::Load<uint64_t>(h, vs::off::slot_size) == g.slot_size &&
           vs::Load<uint64_t>(h, vs::off::slot0_offset) == g.slot_offset[0] &&
           vs::Load<uint64_t>(h, vs::off::slot1_offset) == g.slot_offset[1];
}

}  // namespace

// Turns a raw header into a geometry whose slots are known to lie inside the mapping. Because out
// is reset first, a rejected header leaves it zeroed. The order matters: magic and version come
// first, since the other fields mean nothing under a different layout, and the later range checks
// build on the earlier ones.
ShmError ValidateShmHeader(uint64_t committed, uint32_t pid, const ShmRawHeader& raw, ShmGeometry& out) {
    out = ShmGeometry{};
    char hex[16];
    if (raw.magic == 0) return Plain(ShmErrorKind::stream_closed);
    if (raw.magic != vs::kMagic) {
        std::snprintf(hex, sizeof hex, "0x%08X", raw.magic);
        return Invalid(std::string("magic ") + hex);
    }
    if (raw.version != vs::kVersion)
        return Invalid("version " + Num(raw.version) + " (this companion reads version " + Num(vs::kVersion) +
                       " only)");
    if (raw.pixel_format != 0)
        return Detail(ShmErrorKind::unsupported_pixel_format, Num(raw.pixel_format) + " (only 0, RGBA8)");
    // A pid of 0 skips the owner check.
    if (pid != 0 && raw.player_pid != pid)
        return Invalid("pid " + Num(raw.player_pid) + " in a mapping named for " + Num(pid));
    // Accepted offsets and sizes end within committed, so this bound also makes them fit a signed
    // 64-bit integer.
    if (committed > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return Invalid("mapping too large");
    // An idle player is a success, not an error: only the generation is passed on and the width
    // stays 0, which ReadFrame answers with no_new_frame. A header with just some of these fields
    // at 0 fails the checks below.
    if (raw.width == 0 && raw.height == 0 && raw.stride == 0 && raw.slot_size == 0 && raw.slot0_offset == 0 &&
        raw.slot1_offset == 0) {
        out.generation = raw.generation;
        return {};
    }
    if (raw.width < 1 || raw.width > vs::kMaxSide || raw.height < 1 || raw.height > vs::kMaxSide)
        return Invalid("geometry " + Num(raw.width) + "x" + Num(raw.height) + " (1.." + Num(vs::kMaxSide) +
                       ", or all 0 while idle)");
    if (raw.width % 2 != 0 || raw.height % 2 != 0)
        return Invalid("odd geometry " + Num(raw.width) + "x" + Num(raw.height) + " (4:2:0 needs even sizes)");
    // Four bytes per pixel, so a width of 1920 needs a stride of at least 7680; a larger one means
    // padding at the end of each row. The product is taken in 64 bits so that it cannot wrap.
    if (raw.stride < uint64_t{raw.width} * 4 || raw.stride > vs::kMaxStride)
        return Invalid("stride " + Num(raw.stride) + " for width " + Num(raw.width));
    const uint64_t packed = uint64_t{raw.stride} * raw.height;
    if (raw.slot_size < packed) return Invalid("slot_size " + Num(raw.slot_size) + " < stride*height " + Num(packed));
    if (committed < vs::kHeaderBytes || raw.slot_size > committed - vs::kHeaderBytes)
        return Invalid("slot_size " + Num(raw.slot_size) + " in a " + Num(committed) + "-byte mapping");
    const uint64_t offsets[2] = {raw.slot0_offset, raw.slot1_offset};
    for (int slot = 0; slot < 2; ++slot) {
        if (offsets[slot] < vs::kHeaderBytes)
            return Invalid("slot " + Num(slot) + " offset " + Num(offsets[slot]) + " overlaps the header page");
        // Written as a subtraction because offset + slot_size could wrap for a huge offset and
        // look small enough. The first comparison keeps the subtraction itself from going below
        // zero.
        if (offsets[slot] > committed || committed - offsets[slot] < raw.slot_size)
            return Invalid("slot " + Num(slot) + " [" + Num(offsets[slot]) + ", +" + Num(raw.slot_size) +
                           ") outside the " + Num(committed) + "-byte mapping");
    }
    // Slots that merely touch are accepted: with offsets 4096 and 12288 and size 8192, the first
    // ends exactly where the second begins. The sums cannot wrap, as both slots were just found to
    // end within the mapping.
    if (offsets[0] < offsets[1] + raw.slot_size && offsets[1] < offsets[0] + raw.slot_size)
        return Invalid("slots overlap (" + Num(offsets[0]) + " and " + Num(offsets[1]) + ", size " +
                       Num(raw.slot_size) + ")");
    out.width = raw.width;
    out.height = raw.height;
    out.stride = raw.stride;
    out.slot_size = raw.slot_size;
    out.slot_offset[0] = offsets[0];
    out.slot_offset[1] = offsets[1];
    out.generation = raw.generation;
    return {};
}

ShmReader::ShmReader(uint32_t pid) : pid_(pid) {
    heartbeat_ = WorkerPool::StartLoops({.thread_name = "qj-shm-heartbeat"},
                                        [this](const std::atomic<bool>&, size_t) { HeartbeatLoop(); });
    // The reader goes on without the thread; frames can still be read, but the heartbeat then
    // moves only once per Attach.
    if (!heartbeat_) CompanionLog("no thread could start for the heartbeat the player watches");
}

ShmReader::~ShmReader() {
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
        ReleaseLocked(false);
    }
    // The lock is released before the join, because the heartbeat thread has to take mu_ again to
    // see stopping_ and leave its loop.
    stop_cv_.notify_all();
    JoinAndRelease(heartbeat_);
}

// Opens and checks the new mapping in local variables before touching the members, so a failure
// leaves an earlier attachment in use. Until the handover under the lock, each error path has to
// close the section itself.
ShmError ShmReader::Attach(ShmGeometry& out) {
    out = ShmGeometry{};
    SharedSection section;
    SharedEvent event;
    std::string error;
    if (!OpenSharedSection(vs::SectionName(pid_), vs::kReservedBytes, section, error))
        return {ShmErrorKind::other, "open shared memory: " + error};
    const uint64_t committed = CommittedBytes(section);
    if (committed < 256) {
        CloseSharedSection(section, false);
        return Invalid("mapping of " + Num(committed) + " bytes");
    }
    ShmGeometry geometry;
    if (ShmError e = SnapshotGeometry(section.base, committed, pid_, geometry)) {
        CloseSharedSection(section, false);
        return e;
    }
    if (!OpenSharedEvent(vs::EventName(pid_), event, error)) {
        CloseSharedSection(section, false);
        return {ShmErrorKind::other, "open event: " + error};
    }
    std::lock_guard lock(mu_);
    ReleaseLocked(false);
    section_ = section;
    event_ = event;
    geom_ = geometry;
    valid_ = true;
    // Forgetting the last sequence lets a frame that is already in the mapping be delivered at
    // once.
    last_sequence_ = 0;
    unsigned char* h = section_.base;
    vs::Word<uint32_t>(h, vs::off::subscribers).exchange(desired_.load());
    vs::Word<uint32_t>(h, vs::off::companion_pid).exchange(static_cast<uint32_t>(getpid()));
    vs::Word<uint32_t>(h, vs::off::heartbeat).fetch_add(1);
    // Starts the liveness period afresh, so the heartbeat runs before the first MarkAlive.
    alive_ns_ = NowNs();
    out = geometry;
    return {};
}

// Reads the geometry again without reopening the mapping. On failure the section stays mapped but
// valid_ is false, so ReadFrame reports geometry_changed until a later Revalidate or Attach
// succeeds.
ShmError ShmReader::Revalidate(ShmGeometry& out) {
    std::lock_guard lock(mu_);
    if (!section_.base) return Plain(ShmErrorKind::not_attached);
    const uint64_t committed = CommittedBytes(section_);
    if (committed < 256) {
        valid_ = false;
        return Invalid("mapping moved or shrank to " + Num(committed) + " bytes");
    }
    ShmGeometry geometry;
    if (ShmError e = SnapshotGeometry(section_.base, committed, pid_, geometry)) {
        valid_ = false;
        return e;
    }
    geom_ = geometry;
    valid_ = true;
    last_sequence_ = 0;
    ReassertLocked();
    out = geometry;
    return {};
}

// Keeps the wanted subscriber count and leaves the header words as they are; the next Attach
// publishes the count again.
void ShmReader::Detach() {
    std::lock_guard lock(mu_);
    ReleaseLocked(false);
}

void ShmReader::Close() {
    // Set before the lock is taken, so that a later reassert cannot bring the old count back.
    desired_ = 0;
    std::lock_guard lock(mu_);
    ReleaseLocked(true);
}

// After a detach this still returns the last accepted geometry, since releasing the mapping does
// not reset it.
ShmGeometry ShmReader::Geometry() {
    std::lock_guard lock(mu_);
    return geom_;
}

void ShmReader::SetSubscribers(uint32_t count) {
    // The count is remembered even when nothing is attached: after SetSubscribers(2) without a
    // mapping nothing is written, and the next Attach publishes 2.
    desired_ = count;
    std::lock_guard lock(mu_);
    ReassertLocked();
}

void ShmReader::MarkAlive() { alive_ns_ = NowNs(); }

bool ShmReader::MagicValidLocked() const {
    return section_.base && vs::Load<uint32_t>(section_.base, vs::off::magic) == vs::kMagic;
}

void ShmReader::ReassertLocked() {
    if (MagicValidLocked()) vs::Word<uint32_t>(section_.base, vs::off::subscribers).exchange(desired_.load());
}

// The caller holds mu_. With clear set, the header words are reset before the section is closed,
// and only while the magic is valid.
void ShmReader::ReleaseLocked(bool clear) {
    if (!section_.base) return;
    if (clear && MagicValidLocked()) {
        vs::Word<uint32_t>(section_.base, vs::off::subscribers).exchange(0);
        uint32_t own = static_cast<uint32_t>(getpid());
        // Clears the pid only if it is still this process's own, so the entry of another companion
        // that has since attached survives.
        vs::Word<uint32_t>(section_.base, vs::off::companion_pid).compare_exchange_strong(own, 0);
    }
    CloseSharedEvent(event_, false);
    CloseSharedSection(section_, false);
    valid_ = false;
}

// Copies the active slot into dst, which the caller must have sized beforehand. Holding mu_
// throughout keeps the section from being released during the copy. With again set, a sequence
// that was already delivered is copied once more; otherwise it counts as no_new_frame.
ShmError ShmReader::ReadFrame(std::vector<unsigned char>& dst, bool again, ShmFrameInfo& info) {
    std::lock_guard lock(mu_);
    if (!section_.base) return Plain(ShmErrorKind::not_attached);
    unsigned char* h = section_.base;
    if (!MagicValidLocked()) return Plain(ShmErrorKind::stream_closed);
    if (!valid_ || !SameGeometry(h, geom_)) return Plain(ShmErrorKind::geometry_changed);
    if (geom_.width == 0) return Plain(ShmErrorKind::no_new_frame);
    const uint64_t sequence = vs::Load<uint64_t>(h, vs::off::sequence);
    // Zero and odd sequences count as no frame. After frame 6 was delivered, 6 and 7 are turned
    // down and 8 is read.
    if (sequence == 0 || sequence % 2 != 0 || (sequence == last_sequence_ && !again))
        return Plain(ShmErrorKind::no_new_frame);
    const uint32_t slot = vs::Load<uint32_t>(h, vs::off::active_slot);
    // The slot indexes a two-element array, so any other value has to be refused before it is
    // used.
    if (slot > 1) return Invalid("active_slot " + Num(slot));
    info = ShmFrameInfo{};
    info.sequence = sequence;
    info.frame_index = vs::Load<int64_t>(h, vs::off::frame_index);
    info.pts_us = vs::Load<int64_t>(h, vs::off::pts_us);
    info.is_paused = vs::Load<uint32_t>(h, vs::off::is_paused) != 0;
    info.clip_fps = vs::Load<float>(h, vs::off::clip_fps);
    info.slot = slot;
    for (int i = 0; i < 4; ++i) info.picture_rect[i] = vs::Load<float>(h, vs::off::picture_rect + 4 * i);
    const int64_t frame_size = geom_.FrameSize();
    if (static_cast<int64_t>(dst.size()) < frame_size)
        return {ShmErrorKind::other,
                "destination of " + Num(dst.size()) + " bytes for a " + Num(frame_size) + "-byte frame"};
    const size_t row_bytes = static_cast<size_t>(geom_.width) * 4;
    const unsigned char* source = h + geom_.slot_offset[slot];
    // Rows are packed in dst: with width 1920 and stride 7936, 7680 bytes are copied and 256 bytes
    // of padding skipped per row.
    for (int64_t row = 0; row < geom_.height; ++row)
        std::memcpy(dst.data() + row * row_bytes, source + row * geom_.stride, row_bytes);
    // If any of these moved during the copy, dst may hold parts of two frames and must not be
    // used. last_sequence_ is left alone, so the next call can try again.
    if (vs::Load<uint64_t>(h, vs::off::sequence) != sequence ||
        vs::Load<uint32_t>(h, vs::off::generation) != geom_.generation || !MagicValidLocked())
        return Plain(ShmErrorKind::frame_overwritten);
    last_sequence_ = sequence;
    vs::Word<uint64_t>(h, vs::off::last_read_sequence).exchange(sequence);
    return {};
}

ShmError ShmReader::WaitForFrame(int timeout_ms, std::vector<unsigned char>& dst, ShmFrameInfo& info) {
    SharedEvent event;
    uint64_t sequence = 0, last = 0;
    {
        std::lock_guard lock(mu_);
        if (!section_.base) return Plain(ShmErrorKind::not_attached);
        event = event_;
        sequence = vs::Load<uint64_t>(section_.base, vs::off::sequence);
        last = last_sequence_;
    }
    // The event handle stays valid: only this thread detaches.
    if (sequence == last || sequence % 2 != 0) WaitSharedEvent(event, timeout_ms);
    return ReadFrame(dst, false, info);
}

ShmError ShmReader::WaitForGeometry(int timeout_ms) {
    SharedEvent event;
    unsigned char* h = nullptr;
    uint32_t generation = 0;
    {
        std::lock_guard lock(mu_);
        if (!section_.base) return Plain(ShmErrorKind::not_attached);
        event = event_;
        h = section_.base;
        generation = geom_.generation;
    }
    auto check = [&]() -> ShmError {
        if (vs::Load<uint32_t>(h, vs::off::magic) != vs::kMagic) return Plain(ShmErrorKind::stream_closed);
        if (vs::Load<uint32_t>(h, vs::off::generation) != generation) return Plain(ShmErrorKind::geometry_changed);
        return {};
    };
    // Checking before the wait catches a change that has already happened. An empty result after
    // it means only that no change was seen by then, so the caller has to call again to keep
    // waiting.
    if (ShmError e = check()) return e;
    WaitSharedEvent(event, timeout_ms);
    return check();
}

bool ShmReader::IsPlayerAlive() const { return IsProcessRunning(pid_); }

void ShmReader::HeartbeatLoop() {
    std::unique_lock lock(mu_);
    while (!stopping_) {
        // Waiting releases mu_, so readers are held up only for the short check after it.
        stop_cv_.wait_for(lock, std::chrono::milliseconds(250));
        if (stopping_ || !section_.base) continue;
        // Without a MarkAlive for 1.5 seconds the heartbeat stands still although this thread runs
        // on, so a stalled caller becomes visible to the player. The next MarkAlive lets it
        // resume.
        if (NowNs() - alive_ns_.load() < 1'500'000'000LL && MagicValidLocked()) {
            vs::Word<uint32_t>(section_.base, vs::off::heartbeat).fetch_add(1);
            ++heartbeats_;
        }
    }
}
