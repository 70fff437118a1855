#pragma once
// The byte and burst limits that the online review's host shares between its
// decision states, its notes and the playlist pictures for the relay's page,
// so that together they never flood the relay.
#include <cstdint>

#include "foundation/concurrency.h"

inline constexpr uint64_t kPilotSendBytesPerSecond = 6291456;  // this seat drives
inline constexpr uint64_t kSeatSendBytesPerSecond = 204800;
inline constexpr int32_t kMostSendsPerBurst = 4;
inline constexpr double kBurstSeconds = 0.099;

struct SessionSendBudget {
    RateWindow bytes;
    double burst_start = -1.0;  // window-system seconds; -1 before the first burst
    int32_t burst_count = 0;

    // Starts a new burst window when none began yet, the last one is 0.099 s
    // old or the clock went back.
    void StartBurstIfDue(double now);
    // After StartBurstIfDue: whether another message fits this burst.
    bool BurstHasRoom() const { return burst_count < kMostSendsPerBurst; }
    // Counts one send in the burst of `now` (starting one when due); false,
    // nothing counted, when the burst is full. The bytes are counted apart.
    bool TakeBurstSlot(double now);
    // The byte allowance of the seat: the pilot's, or any other seat's.
    void LimitBytesFor(bool drives);
    // When the next burst window opens: its start + 0.1 s (0 before any).
    double NextBurstTime() const { return burst_start < 0.0 ? 0.0 : burst_start + 0.1; }
    // A message of `bytes` in this burst and the byte window; false (nothing
    // counted) when either is full.
    bool TrySend(double now, uint64_t message_bytes);
    // When a message of `bytes` that was refused may go at the earliest.
    double RetryTime(double now, uint64_t message_bytes);
};

// The process's one budget (main thread).
SessionSendBudget& SharedSessionSendBudget();
