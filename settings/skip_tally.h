#pragma once
// The count of frames that never reached the screen while a clip played:
// when the picture on screen jumps over frames in the direction of play, the
// frames in between were skipped. Loop wraps at the in point are not skips
// (the frames missed on either side of them are), ping-pong counts either
// way, and a jump the clock made itself (seek, change of direction, stop)
// starts the count afresh. Main thread, once per tick.
#include <cstdint>

struct SkipTick {
    bool presented = false;  // a new picture reached the screen since the previous tick
    bool playing = false;
    bool stopped_before = false;  // playback did not run in the previous tick
    int32_t steps = 0;            // frames the clock advanced in this tick
    int32_t previous_target = -1;
    int32_t target = -1;
    int32_t on_screen = -1;
    bool on_screen_valid = false;  // the picture belongs to the clip being played
    bool reverse = false;
    bool ping_pong = false;
    int32_t in_point = 0;
};

// Frames skipped between two pictures on screen.
int64_t PendingSkipCount(int32_t from, int32_t to, bool reverse, bool ping_pong, bool wrapped, int32_t wrap_from,
                         int32_t wrap_to);

class SkipTally {
public:
    void Update(const SkipTick& tick);
    int64_t Total() const { return total_; }
    // The total plus the skip the picture noted in this tick will add once settled.
    int64_t TotalWithPending() const;

private:
    bool PictureBehindReference(const SkipTick& tick) const;
    void SettlePending(const SkipTick& tick);
    void FollowClock(const SkipTick& tick);
    void NotePicture(const SkipTick& tick);
    void DropReference(int32_t anchor) {
        counted_ = -1;
        anchor_ = anchor;
    }

    int64_t total_ = 0;
    int32_t counted_ = -1;
    int32_t counted_wraps_ = 0;
    int32_t pending_ = -1;
    int32_t pending_wraps_ = 0;
    bool pending_playing_ = false;
    bool pending_ping_pong_ = false;
    bool reverse_ = false;
    int32_t wraps_ = 0;
    int32_t wrap_from_ = -1;
    int32_t wrap_to_ = -1;
    int32_t anchor_ = -1;
};
