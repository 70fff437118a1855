#include "settings/skip_tally.h"

#include <algorithm>
#include <cstdlib>

int64_t PendingSkipCount(int32_t from, int32_t to, bool reverse, bool ping_pong, bool wrapped, int32_t wrap_from,
                         int32_t wrap_to) {
    if (from < 0 || to < 0 || from == to) return 0;
    int64_t d = static_cast<int64_t>(to) - from;
    if (ping_pong) return std::llabs(d) - 1;
    if (reverse) d = -d;
    if (d > 0) return d - 1;
    if (!wrapped || wrap_from < 0 || wrap_to < 0) return 0;
    if (!reverse) return std::max<int64_t>(wrap_from - from, 0) + std::max<int64_t>(to - wrap_to, 0);
    return std::max<int64_t>(from - wrap_from, 0) + std::max<int64_t>(wrap_to - to, 0);
}

int64_t SkipTally::TotalWithPending() const {
    if (pending_ < 0 || !pending_playing_ || counted_ < 0) return total_;
    return total_ + PendingSkipCount(counted_, pending_, reverse_, pending_ping_pong_, counted_wraps_ < pending_wraps_,
                                     wrap_from_, wrap_to_);
}

bool SkipTally::PictureBehindReference(const SkipTick& tick) const {
    if (tick.ping_pong || pending_wraps_ > counted_wraps_ || counted_ < 0) return false;
    return reverse_ ? pending_ > counted_ : pending_ < counted_;
}

void SkipTally::SettlePending(const SkipTick& tick) {
    if (pending_ < 0 || !tick.presented) return;
    const bool behind = PictureBehindReference(tick);
    if (pending_playing_ && counted_ >= 0)
        total_ += PendingSkipCount(counted_, pending_, reverse_, tick.ping_pong, counted_wraps_ < pending_wraps_,
                                   wrap_from_, wrap_to_);
    if (behind && pending_playing_) return;
    if (counted_ < 0) anchor_ = -1;
    counted_ = pending_;
    counted_wraps_ = pending_wraps_;
}

void SkipTally::FollowClock(const SkipTick& tick) {
    if (!tick.playing) {
        if (!tick.stopped_before) counted_ = -1;
        anchor_ = -1;
        return;
    }
    if (tick.previous_target < 0) return;
    if (tick.reverse != reverse_) {
        DropReference(tick.target);
        return;
    }
    const int32_t expected = tick.previous_target + (tick.reverse ? -tick.steps : tick.steps);
    if (tick.target == expected) return;
    const int32_t last = tick.reverse ? tick.previous_target - tick.steps + 1 : tick.previous_target + tick.steps - 1;
    if (tick.ping_pong || tick.steps <= 0) {
        DropReference(tick.target);
        return;
    }
    const bool wrap = tick.reverse ? (last == tick.in_point && tick.target > last)
                                   : (tick.target == tick.in_point && last > tick.target);
    if (!wrap) {
        DropReference(tick.target);
        return;
    }
    ++wraps_;
    wrap_from_ = last;
    wrap_to_ = tick.target;
    if (counted_ < 0) anchor_ = -1;
}

void SkipTally::NotePicture(const SkipTick& tick) {
    if (tick.on_screen < 0 || !tick.on_screen_valid) return;
    if (tick.playing && counted_ < 0 && anchor_ >= 0) {
        const bool between = tick.reverse ? (tick.target <= tick.on_screen && tick.on_screen <= anchor_)
                                          : (anchor_ <= tick.on_screen && tick.on_screen <= tick.target);
        if (!between) return;
    }
    pending_ = tick.on_screen;
    pending_playing_ = tick.playing;
    pending_ping_pong_ = tick.ping_pong;
    const bool before_wrap =
        wraps_ > 0 && tick.target >= 0 && (tick.reverse ? tick.on_screen < tick.target : tick.on_screen > tick.target);
    pending_wraps_ = before_wrap ? wraps_ - 1 : wraps_;
}

void SkipTally::Update(const SkipTick& tick) {
    SettlePending(tick);
    pending_ = -1;
    FollowClock(tick);
    if (tick.playing) reverse_ = tick.reverse;
    NotePicture(tick);
}
