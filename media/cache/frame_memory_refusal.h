#pragma once
// What a thread does when the memory for a frame was refused: the refusal is
// counted and logged with the caller's tag, then the caller retries the frame
// or skips it.
#include <cstdint>
#include <string>

// Counts and logs one refused frame allocation: "[Memory] " + tag + ": memory
// refused at frame " + frame + " of " + file name + ", the frame is tried
// again or skipped". `frame` is -1 and `path` empty when unknown; `frameBytes`
// 0 when unknown.
void HandleFrameMemoryRefusal(const std::string& tag, int32_t frame, const std::string& path, uint64_t frameBytes);

// Refusals so far in this process.
uint64_t FrameMemoryRefusalCount();
