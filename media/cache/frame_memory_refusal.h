#pragma once
// What a thread does when the memory for a frame was refused (decode workers,
// film threads, fills, thumbnail workers): the refusal is counted, the RAM
// cache is asked to give memory back (spaced across threads, and not at all
// by a thread refused seven times in a row with nothing decoded between), the
// shortage rule runs at once, the thread waits a little, and then the caller
// retries the frame or skips it.
#include <cstdint>
#include <string>

// Handles one refused frame allocation on the calling thread and returns after
// the wait. `tag` is the caller's log tag ("[DecodeThread]"); `frame` is -1
// and `path` empty when unknown; `frameBytes` 0 when unknown. The give-back
// asked for is max(8 x frameBytes, 512 MiB). Every wait ends at shutdown.
void HandleFrameMemoryRefusal(const std::string& tag, int32_t frame, const std::string& path, uint64_t frameBytes);

// Refusals so far in this process.
uint64_t FrameMemoryRefusalCount();

namespace detail {
// Forgets the give-back throttle shared by all threads (tests).
void ResetGiveBackThrottleForTest();
}  // namespace detail
