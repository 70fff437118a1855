#pragma once
// The one state of "GPU YUV upload for movies" (log tag "[GPU YUV]"): while
// it is on, movie frames stay planes buffers up to the viewer and the card
// converts them when they are drawn. It owns the converter's life (made at
// the first upkeep that needs it, tried once a run, released when idle or
// unwanted), the upload of a planes frame with its CPU fallback, the policy
// that three failures in a row hand the work to the CPU until the next start,
// the counters of the status, and each film's route.
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "media/gpu/clip_route_table.h"

#include "media/gpu/gpu_yuv_converter.h"
#include "model/frame_data.h"

inline constexpr int32_t kGpuStateOff = 0;
inline constexpr int32_t kGpuStateStarting = 1;
inline constexpr int32_t kGpuStateReady = 2;
inline constexpr int32_t kGpuStateUnavailable = 3;
inline constexpr int32_t kGpuStateDisabled = 4;

// "off", "starting", "ready", "unavailable", "disabled"; "off" for others.
const char* GpuStateWord(int32_t state);

// A film's route: 1 planes converted on the card, 2 RGB made by the CPU.
struct ClipYuvRoute {
    int32_t code = 0;
    std::string reason;
    bool operator==(const ClipYuvRoute&) const = default;
};

// What the state asks of the floors above; filled once in app/.
struct GpuYuvUploadHooks {
    GlProcLookup gl_lookup = nullptr;
    // Empties both tracks' frame indexes and evicts every planes frame from
    // the RAM cache, so they are decoded again in the form now in force.
    std::function<void()> forget_planes_frames;
    // The normalised path of the film on screen on track 0 (A) or 1 (B).
    std::function<std::string(int32_t track)> clip_path_on_track;
    // The window library's clock in seconds.
    std::function<double()> clock;
    // Asks the main loop to wake at this clock time at the latest.
    std::function<void(double when)> schedule_wake;
};

struct GpuYuvUpload {
    bool ready = false;
    std::atomic<bool> notice{false};
    std::atomic<int32_t> state{kGpuStateOff};
    std::atomic<uint64_t> frames_gpu{0};
    std::atomic<uint64_t> fallbacks{0};
    std::atomic<uint64_t> frames_planes{0};
    uint64_t vram_bytes = 0;
    uint64_t staging_bytes = 0;
    double last_use = 0.0;
    bool last_use_valid = false;
    std::unique_ptr<GpuYuvConverter> converter;
    std::string reason;
    int32_t failures_in_row = 0;
    bool given_up = false;
    bool init_failed = false;
    int32_t forget_countdown = 0;
    uint32_t failed_texture = 0;
    std::atomic<uint64_t> cpu_fallback_lines{0};

    ClipRouteTable<ClipYuvRoute> clip_routes;

    GpuYuvUploadHooks hooks;

    // Makes, keeps or releases the converter and sets `state`.
    void EnsureConverter();
    // True when the card converted the frame into `texture`.
    bool ConvertToTexture(const uint8_t* buffer, uint64_t length, uint32_t texture, bool storage_missing,
                          bool count_failures);
    void RefreshVramCounters();
    // Releases every GL object; the close path calls it with the context current.
    void ReleaseGl();
    double Now() const { return hooks.clock ? hooks.clock() : 0.0; }
};

GpuYuvUpload& TheGpuYuvUpload();
void InstallGpuYuvUploadHooks(GpuYuvUploadHooks hooks);

// Whether decoders should deliver planes now (the beta wanted and the
// converter ready). Any thread.
bool GpuYuvWantsPlanes();

// The per-tick upkeep, on the main thread with the context current.
void TickGpuYuvUpload();

// For a GYU1 frame: converts it into `texture` on the card, else on the CPU,
// binds the texture and returns true; a GPR1 frame likewise through GPU
// ProRes, else the processor's ProRes decode. False for any other frame, so
// that the caller uploads it itself.
bool UploadPackedGpuFrame(const FrameData& frame, uint32_t texture, bool storage_missing);

// The viewer's one entry for a frame kept in GPU form: 0 when the frame is
// not (the viewer uploads its pixels itself), 1 when a planes frame was
// handled (its failures go through TakeUploadFailure), 2 when a GPU kind
// this build has no path for (.kvbx blobs) reached it.
int UploadGpuFrame(const FrameData& frame, uint32_t texture, bool allocate);

// A ProRes packet frame decoded on the processor into `texture` (RGBA16 with
// alpha, else RGB10_A2, from 8-bit rows); false when it does not decode.
bool UploadProResFrameOnCpu(const FrameData& frame, uint32_t texture);

// True once when the last upload into `texture` failed on the card and on the CPU.
bool TakeUploadFailure(uint32_t texture);

// Forgets every planes frame so that it is decoded again.
void ForgetGpuYuvFrames();

// The switch: marks it chosen, logs a change, forgets planes when turned off.
void SetGpuYuvUpload(bool on);

// Records the route of a film (decode threads); at most 64 films are kept.
void RecordClipYuvReason(const std::string& path, int32_t code, const std::string& reason);
ClipYuvRoute ClipYuvRouteOf(const std::string& path);
ClipYuvRoute TrackGpuYuvStatus(int32_t track);

// Converts a planes frame on the CPU into `texture` (the fallback of a
// failed card conversion); true on success.
bool UploadPlanesFrameOnCpu(const FrameData& frame, uint32_t texture);

// Back to the state at start, for tests.
namespace detail {
void ResetGpuYuvUploadForTest();
}  // namespace detail
