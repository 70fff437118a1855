#pragma once
// The state of the GPU YUV conversion as the decode paths and the preference
// line see it. The converter changes it under its own mutex; other threads
// read only the status word.
#include <atomic>
#include <cstdint>

// Status codes of the conversion, shown by the preference line.
inline constexpr int32_t kGpuYuvStatusNone = 0;
inline constexpr int32_t kGpuYuvStatusReady = 1;
inline constexpr int32_t kGpuYuvStatusInUse = 2;
inline constexpr int32_t kGpuYuvStatusUnavailable = 3;
inline constexpr int32_t kGpuYuvStatusFailed = 4;

struct GpuYuvConverterState {
    bool failed = false;
    bool enabled = false;
    bool in_use = false;
    bool used_by_film_on_screen = false;
    bool unavailable = false;
    bool ready = false;
    std::atomic<int32_t> status{kGpuYuvStatusNone};

    // In use = enabled, ready, used by the film on screen and not failed.
    // The status becomes failed (4), else unavailable (3) when enabled, else
    // in use (2), else ready (1) when enabled; otherwise it stays as it was.
    // Called with the converter's mutex held.
    void UpdateStatus();
};
