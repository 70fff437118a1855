#pragma once
// How many more frames the clip ring may take without pushing the RAM cache
// out of the clips on screen. The RAM-cache upkeep recomputes it every half
// second (or at once when the ring asks); each upload made while stopped
// spends one frame of its room. Main thread.
#include <cstdint>
#include <string>

// What the gate reads of the RAM cache.
struct RamRoomFigures {
    uint64_t used_bytes = 0;
    uint64_t effective_limit = 0;
    uint64_t missing_screen_bytes = 0;  // still needed to hold every frame of the clips on screen
    uint64_t frame_bytes = 0;           // one frame of the clip on screen
    int32_t frame_count = 0;            // the clip on screen's frames
};

class VramRamRoomGate {
public:
    // Recomputes the room. Returns how many ring textures to give back to the
    // RAM cache (0 for none): it cannot hold the clips on screen as it is.
    int32_t Update(const std::string& clip, int32_t frame, bool playing, const RamRoomFigures& ram);
    // One frame went into the ring while stopped.
    void CountUpload();

    bool no_room() const { return no_room_; }
    bool no_room_computed() const { return no_room_computed_; }  // as the last update found it
    bool wants_update_now() const { return update_now_; }
    bool frame_size_known() const { return frame_size_known_; }
    int32_t room() const { return room_; }

private:
    std::string clip_;
    int32_t frame_ = -1;
    int32_t room_ = 0;
    bool no_room_ = false;
    bool no_room_computed_ = false;
    bool frame_size_known_ = false;
    bool update_now_ = false;
};

// The process's one gate.
VramRamRoomGate& TheVramRoomGate();
