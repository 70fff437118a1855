/*
 * Bounds what other seats can add to a frame, in rate and in volume. SenderRateLimiter keeps a
 * token bucket per seat, while MergeProposedStrokes drops strokes already held, checks the
 * session, seat and frame limits in that order, and only then changes the frame and charges the
 * budget. Both tables are plain state without locks, and the caller passes in the time, in
 * seconds.
 */
#include "session/drawing_exchange_tables.h"

#include <algorithm>
#include <cmath>

#include "review/annotations/frame_drawings.h"

namespace {

int64_t PointsOf(const std::vector<Stroke>& strokes) {
    int64_t points = 0;
    for (const Stroke& stroke : strokes) points += static_cast<int64_t>(stroke.points.size());
    return points;
}

// The seat's budget entry, making room when needed; null when the table is
// full of seats that still draw.
DrawingBudgetSeat* BudgetSeatFor(DrawingBudget& budget, const std::string& sender_id, double now) {
    for (DrawingBudgetSeat& seat : budget.seats)
        if (seat.sender_id == sender_id) return &seat;
    // A new entry starts at zero points. When it replaces another seat's entry, budget.total stays
    // as it is, so the replaced seat's points still count for the session. The pointer given back
    // lasts only until the list next grows.
    if (budget.seats.size() < kExchangeTableSeats) {
        budget.seats.push_back({sender_id, 0, false, now});
        return &budget.seats.back();
    }
    DrawingBudgetSeat* room = nullptr;
    for (DrawingBudgetSeat& seat : budget.seats)
        if (seat.left) return &(seat = {sender_id, 0, false, now});
    // With no departed seat to reuse, the longest idle one is taken, provided it has been idle for
    // at least 60 seconds.
    for (DrawingBudgetSeat& seat : budget.seats)
        if (now - seat.last_time >= kExchangeSeatIdleSeconds && (room == nullptr || seat.last_time < room->last_time))
            room = &seat;
    if (room != nullptr) *room = {sender_id, 0, false, now};
    return room;
}

}  // namespace

bool SenderRateLimiter::TakeToken(const std::string& sender_id, double now) {
    auto entry = std::find_if(seats_.begin(), seats_.end(), [&](const Entry& e) { return e.sender_id == sender_id; });
    if (entry == seats_.end()) {
        if (seats_.size() >= kExchangeTableSeats) {
            auto oldest = std::min_element(seats_.begin(), seats_.end(),
                                           [](const Entry& a, const Entry& b) { return a.last_time < b.last_time; });
            // If even the longest unused seat was active within the last minute, the newcomer is
            // refused and gets no entry.
            if (now - oldest->last_time < kExchangeSeatIdleSeconds) return false;
            seats_.erase(oldest);
        }
        seats_.push_back({sender_id, capacity_, now});
        entry = seats_.end() - 1;
    }
    // With a rate of 2 and a capacity of 5, a seat holding 0.5 tokens has 1.0 after 0.25 seconds,
    // passes, and is left with 0. A clock that steps back adds nothing. last_time moves on a
    // refusal too, so the elapsed time is never credited twice.
    const double elapsed = std::max(0.0, now - entry->last_time);
    entry->tokens = std::min(capacity_, entry->tokens + elapsed * rate_);
    entry->last_time = now;
    if (entry->tokens < 1.0) return false;
    entry->tokens -= 1.0;
    return true;
}

void SenderRateLimiter::Forget(const std::string& sender_id) {
    seats_.erase(std::remove_if(seats_.begin(), seats_.end(), [&](const Entry& e) { return e.sender_id == sender_id; }),
                 seats_.end());
}

void MarkBudgetSeatLeft(DrawingBudget& budget, const std::string& sender_id) {
    for (DrawingBudgetSeat& seat : budget.seats)
        if (seat.sender_id == sender_id) seat.left = true;
}

ProposedMerge MergeProposedStrokes(DrawingBudget& budget, FrameAnnotations& frame, const std::string& sender_id,
                                   const std::vector<Stroke>& strokes, bool from_host, double now) {
    ProposedMerge merge;
    std::vector<Stroke> fresh;
    for (const Stroke& stroke : strokes) {
        // Also compared with the strokes gathered so far, so a stroke sent twice in one message is
        // added and charged once.
        const bool held = std::find(frame.strokes.begin(), frame.strokes.end(), stroke) != frame.strokes.end() ||
                          std::find(fresh.begin(), fresh.end(), stroke) != fresh.end();
        if (held) continue;
        fresh.push_back(stroke);
        fresh.back().proposed = !from_host;
    }
    const int64_t points = PointsOf(fresh);
    DrawingBudgetSeat* seat = nullptr;
    if (!from_host && !fresh.empty()) {
        // Refreshed before the checks, so a seat whose proposals are refused still counts as
        // active and does not lose its entry as idle.
        for (DrawingBudgetSeat& entry : budget.seats)
            if (entry.sender_id == sender_id) entry.last_time = now;
        if (budget.total + points > kSessionDrawingPoints) return {"budget", 0};
        seat = BudgetSeatFor(budget, sender_id, now);
        if (seat == nullptr || seat->points + points > kSeatDrawingPoints) return {"budget", 0};
    }
    if (fresh.empty()) return merge;
    if (frame.strokes.size() + fresh.size() > kMostFrameStrokes ||
        PointsOf(frame.strokes) + points > static_cast<int64_t>(kMostFramePoints))
        return {"full", 0};
    // Past this point nothing is refused. The history is pushed before the strokes are appended,
    // so that it holds the frame without them.
    PushFrameHistory(frame);
    for (Stroke& stroke : fresh) frame.strokes.push_back(std::move(stroke));
    merge.strokes_added = static_cast<int32_t>(fresh.size());
    if (seat != nullptr) {
        budget.total += points;
        seat->points += points;
        seat->left = false;
        seat->last_time = now;
    }
    return merge;
}

int32_t PackRgb24(float red, float green, float blue) {
    auto byte = [](float value) -> int32_t {
        // Written as a negation so that a NaN, which fails every comparison, gives 0 and never
        // reaches the cast. For example, 0.5 gives 127.5 + 0.5 = 128, so (0.5, 0, 1) packs to
        // 0x8000FF.
        if (!(value > 0.0f)) return 0;
        if (value >= 1.0f) return 255;
        return static_cast<int32_t>(std::floor(value * 255.0f + 0.5f));
    };
    return (byte(red) << 16) | (byte(green) << 8) | byte(blue);
}
