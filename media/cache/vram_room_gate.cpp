#include "media/cache/vram_room_gate.h"
#include "platform/main_thread.h"

#include <algorithm>

namespace {

// The RAM cache is counted full above this share of its limit.
constexpr double kRamShare = 0.85;
constexpr int64_t kMostRoomFrames = 1 << 20;
// Room while the frame size is unknown: enough for a few uploads until it is.
constexpr int32_t kRoomWithoutFrameSize = 9;

}  // namespace

int32_t VramRamRoomGate::Update(const std::string& clip, int32_t frame, bool playing, const RamRoomFigures& ram) {
    if (clip != clip_ || frame != frame_) {
        clip_ = clip;
        frame_ = frame;
        no_room_computed_ = false;
    }
    update_now_ = false;
    if (playing) return 0;
    const uint64_t share = static_cast<uint64_t>(kRamShare * static_cast<double>(ram.effective_limit));
    const uint64_t frame_bytes = ram.frame_bytes;
    frame_size_known_ = frame_bytes > 0;
    // Frames the RAM cache keeps free, a tenth of its share.
    const uint64_t reserve = frame_bytes > 0 ? std::clamp<uint64_t>(share / 10 / frame_bytes, 2, 10) : 10;
    room_ = 0;
    if (share >= ram.used_bytes + frame_bytes * reserve + ram.missing_screen_bytes) {
        room_ = frame_bytes == 0
                    ? kRoomWithoutFrameSize
                    : static_cast<int32_t>(std::min<int64_t>(
                          static_cast<int64_t>((share - ram.used_bytes - ram.missing_screen_bytes) / frame_bytes) -
                              static_cast<int64_t>(reserve) + 1,
                          kMostRoomFrames));
    }
    no_room_ = no_room_computed_ = room_ < 1;
    if (ram.missing_screen_bytes > 0 && share < ram.used_bytes + ram.missing_screen_bytes)
        return std::max<int32_t>(static_cast<int32_t>(reserve) - 2, 1);
    return 0;
}

void VramRamRoomGate::CountUpload() {
    if (no_room_) return;
    if (!frame_size_known_) {
        update_now_ = true;
        return;
    }
    --room_;
    if (room_ < 1) no_room_ = true;
}

VramRamRoomGate& TheVramRoomGate() {
    static VramRamRoomGate gate;
    DOVRANE_MAIN_THREAD_STATIC(gate);
    return gate;
}
