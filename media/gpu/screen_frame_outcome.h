#pragma once
// The failure counter of the GPU picture decoders: a decoder whose frames on
// screen neither the GPU nor the CPU could decode three times in a row is
// switched off, and says so once.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

// One GPU picture decoder as the counter sees it.
struct GpuPictureDecoderStatus {
    std::atomic<bool> on{false};
    std::atomic<int32_t> state{0};          // 4 = off
    std::atomic<bool> linkedSwitchedOff{false};  // read by the decoder's owner
    std::atomic<bool> statusChanged{false};
    std::atomic<bool> settingsChanged{false};
    std::mutex textMutex;
    std::string statusText;
    int32_t failuresInARow = 0;  // owned by the caller's thread
    bool reported = false;
};

inline constexpr int32_t kGpuPictureDecoderCount = 2;

// The decoder of that index (0 .. kGpuPictureDecoderCount - 1).
GpuPictureDecoderStatus& GpuPictureDecoderAt(int32_t index);

// A frame on screen was decoded (the count starts again) or was not (the
// third in a row switches an enabled decoder off, once). Unknown indices are ignored.
void RecordScreenFrameOutcome(bool decoded, int32_t index);
