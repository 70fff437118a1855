#pragma once
// The GPU ProRes decode state that a movie decoder may be given. The GPU
// ProRes decoder itself belongs to the GPU decode engine; until one is set, a
// decoder's ProRes packets go through FFmpeg.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

struct GpuProResState {
    uint32_t on = 0;  // not 0 while GPU ProRes decoding is on for the decoder
    // Decodes one ProRes packet into packed pixels at the output size.
    std::function<bool(const uint8_t* data, int size, std::vector<uint8_t>& pixels, int32_t width, int32_t height)>
        decodePacket;
};

// How far the card's ProRes decoder got starting (the beta features' shared
// numbering: 0 off, 1 starting, 2 ready, 3 unavailable). The state is atomic
// so decoders may look without a lock; the reason is written under the mutex.
struct GpuProResInitState {
    std::atomic<int32_t> state{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;
    std::string reason;
};

// The process's one start-up state.
GpuProResInitState& GpuProResInit();

// Marks the start as failed with `reason` and the state as unavailable (3);
// returns the state it had.
int32_t FailGpuProResInit(GpuProResInitState& init, const std::string& reason);

// Starts the card's ProRes decoder while the beta is on and none is started
// (this build has none, so the start fails at once), and puts the state back
// to off once the beta is off. Main thread; cheap enough for every tick.
void SyncGpuProResInit(GpuProResInitState& init, bool beta_on);

// The failed start's reason; empty while none failed.
std::string GpuProResInitReason(GpuProResInitState& init);
