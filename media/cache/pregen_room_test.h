#pragma once
// Whether a background fill of the row on screen should read another batch:
// go on, stop because the RAM budget is used up, or stop because the clip is
// already whole in RAM. Reads the cache's figures and the memory planner's.
#include <atomic>
#include <cstdint>
#include <string>

class RAMCache;

inline constexpr int32_t kPregenGoOn = 0;
inline constexpr int32_t kPregenNoRoom = 1;
inline constexpr int32_t kPregenClipInRam = 2;

// The planner's figures the test weighs (all owned elsewhere).
struct PregenRoomFigures {
    uint64_t cache_limit = 0;     // the RAM cache limit last published
    uint64_t machine_memory = 0;  // the memory figure computed with that limit; 85 % of it counts
    uint64_t reserve_cap = 0;     // the row loader's cap on the reserve
    bool count_without_reserve = false;
    uint64_t row_total = 0;  // the row's measured bytes at the proxy scale; 0 when not measured
};

// Published by their owners and read by the test: the row loader's cap on
// the reserve (bytes) and the decode side's count-without-reserve switch.
// Both stay at zero and off until an owner sets them.
std::atomic<uint64_t>& PregenReserveCap();
std::atomic<bool>& PregenCountWithoutReserve();

// The figures in force now: the last published allowance and ceiling, and
// the planned bytes of the row at the scale.
PregenRoomFigures CurrentPregenRoomFigures(const std::string& row_path, float scale);

// kPregenGoOn, kPregenNoRoom or kPregenClipInRam for a clip of `frames` frames.
int32_t PregenRoomTest(const RAMCache& cache, const std::string& clip_key, int32_t frames,
                       const PregenRoomFigures& figures);
