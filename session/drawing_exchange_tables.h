#pragma once
// The pilot's bounded tables for drawings other seats propose: a per-seat
// rate of proposals and the session's drawing budget. Each holds at most 64
// seats; a seat idle for a minute (or one that left) makes room for a new one.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/frame_annotations.h"

inline constexpr std::size_t kExchangeTableSeats = 64;

// 0xRRGGBB of a colour's channels: each 0 at or below 0 (or not a number),
// 255 at or above 1, else times 255 rounded half up.
int32_t PackRgb24(float red, float green, float blue);
inline constexpr double kExchangeSeatIdleSeconds = 60.0;

class SenderRateLimiter {
public:
    SenderRateLimiter(double per_second, double burst) : rate_(per_second), capacity_(burst) {}
    // True when the seat may pass now; a full table of recently used seats
    // refuses a new one.
    bool TakeToken(const std::string& sender_id, double now);
    void Forget(const std::string& sender_id);
    void Clear() { seats_.clear(); }
    std::size_t size() const { return seats_.size(); }

private:
    struct Entry {
        std::string sender_id;
        double tokens;
        double last_time;
    };
    double rate_;
    double capacity_;
    std::vector<Entry> seats_;
};

inline constexpr int64_t kSessionDrawingPoints = 12800000;
inline constexpr int64_t kSeatDrawingPoints = 200000;
inline constexpr std::size_t kMostFrameStrokes = 200;
inline constexpr std::size_t kMostFramePoints = 16000;

struct DrawingBudgetSeat {
    std::string sender_id;
    int64_t points = 0;
    bool left = false;
    double last_time = 0.0;
};
struct DrawingBudget {
    std::vector<DrawingBudgetSeat> seats;
    int64_t total = 0;
};
void MarkBudgetSeatLeft(DrawingBudget& budget, const std::string& sender_id);

struct ProposedMerge {
    std::string reason;  // empty: accepted; "budget" or "full"
    int32_t strokes_added = 0;
};
// Adds the strokes the frame does not hold yet, marked proposed unless they
// come from the host, and charges the proposer's budget (never the host's).
// The frame's earlier strokes become one undo step.
ProposedMerge MergeProposedStrokes(DrawingBudget& budget, FrameAnnotations& frame, const std::string& sender_id,
                                   const std::vector<Stroke>& strokes, bool from_host, double now);
