#pragma once
// GPU decoding of `.kvbx` pictures: the state, counters and failure policy of
// the card's decoder. Decode threads pack qualifying frames as KVG1 blobs
// while it is usable; the viewer hands such frames to `UploadKvorGpuFrame`,
// which decodes them with the compute programs, or, when those fail, on the
// processor in a worker while the texture keeps its picture. All GL work runs
// on the main thread with the player's context current.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "media/cache/vram_clip_ring.h"
#include "media/gpu/gl_proc_lookup.h"
#include "model/frame_data.h"
#include "platform/worker_pool.h"

struct KvorGpuCompute;

enum KvorGpuState : uint32_t {
    kKvorGpuOff = 0,
    kKvorGpuStarting = 1,
    kKvorGpuReady = 2,
    kKvorGpuUnavailable = 3,
    kKvorGpuDisabled = 4,
};

// What the decoder needs from the floors above it, filled in app/.
struct KvorGpuDecoderHooks {
    // Decodes the picture on the processor to RGBA halves (worker thread).
    std::function<bool(const std::string& path, uint32_t layer, float scale, bool loadAlpha,
                       std::vector<uint8_t>& rgbaHalves, int32_t& width, int32_t& height)>
        decode_on_cpu;
    // Forgets every decoded frame so that each is decoded again by the path in force.
    std::function<void()> drop_decoded_frames;
    // Frees every texture of the VRAM clip rings.
    std::function<void()> release_ring_textures;
    // Asks the VRAM clip ring to free this many bytes for the decoder.
    std::function<void(uint64_t bytes)> make_ring_room;
    // The kind tag of the cached frame on screen on track A; -1 none, -2 a movie.
    std::function<int64_t()> kind_on_screen;
    // The VRAM ring's texture of `frame` when `path` is the clip whose ring is
    // filled; texture 0 when it holds none.
    std::function<VramTexture(const std::string& path, int32_t frame)> ring_entry;
};

struct KvorGpuUploadRequest {
    const uint8_t* blob = nullptr;
    uint64_t size = 0;
    uint32_t texture = 0;
    int32_t width = 0, height = 0;
    bool storage_missing = false;
    bool track_b = false;
    // The frame's key, for a copy from the VRAM ring.
    std::string path;
    int32_t frame = -1;
    int32_t layer = 0;
    float scale = 1.0f;
};

// The processor's decode of one frame the card did not decode, made as a job
// of a serial pool; the last result is kept for its key.
struct KvorGpuCpuFallbackSlot {
    std::mutex mutex;
    std::string key;  // of the job running or finished
    bool busy = false, done = false, ok = false;
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    WorkerPool worker{{.thread_name = "qj-kvor-cpu-twin"}};  // last: goes first
    ~KvorGpuCpuFallbackSlot();
};

struct KvorGpuDecoder {
    std::atomic<uint8_t> usable{0};
    std::atomic<uint8_t> report_pending{0}, ring_release_pending{0};
    std::atomic<uint32_t> state{kKvorGpuOff};
    std::atomic<uint64_t> frames_gpu{0}, fallbacks{0}, frames_prepared{0}, failed_codeblocks{0}, ring_copies{0};
    uint64_t vram_in_use = 0, vram_reported = 0, largest_working_set = 0;
    int32_t screen_failures[2] = {0, 0};
    std::unique_ptr<KvorGpuCompute> compute;
    std::atomic<uint64_t> max_storage_block{0};
    std::atomic<int32_t> max_texture_side{0};
    std::atomic<uint64_t> batch_cap{0};
    std::string reason;
    bool status_check_pending = false, disabled_until_restart = false;
    int32_t frames_since_fence = 0;
    int32_t logged_cpu_decodes = 0, logged_cpu_failures = 0;
    KvorGpuDecoderHooks hooks;
    KvorGpuCpuFallbackSlot fallback;

    KvorGpuDecoder();
    ~KvorGpuDecoder();

    // Once per tick on the main thread, before the GPU YUV upkeep.
    void Tick();
    void Step();
    bool UploadFrame(const KvorGpuUploadRequest& request);
    bool DecodeToTexture(const KvorGpuUploadRequest& request, bool& storage_given);
    // Decodes a blob into a VRAM ring texture that already has its storage;
    // the room asked of the ring also covers the entry's `entry_bytes`.
    bool DecodeToRingTexture(const uint8_t* blob, uint64_t size, uint32_t texture, int32_t width, int32_t height,
                             uint64_t entry_bytes);
    void CountScreenFailure(bool success, bool trackB);
    void DisableUntilRestart(const std::string& why);
    // Deletes the compute context's objects; the close path calls it with the
    // context current.
    void Release();

private:
    void StartContext();
    void PollStatus();
    int CpuFallback(const KvorGpuUploadRequest& request, bool fresh);
    bool FallbackHolds(const KvorGpuUploadRequest& request);
    void MakeRoomFor(uint64_t workingSet, uint64_t entryBytes);
    bool Decode(const KvorGpuUploadRequest& request, bool& storage_given, uint64_t entryBytes);
    bool CopyFromRing(const KvorGpuUploadRequest& request, bool& storage_given);
};

KvorGpuDecoder& TheKvorGpuDecoder();

// 0 not a KVG1 frame with its bytes, 1 the picture is in the texture, 2 it
// is not (the texture keeps what it had).
int UploadKvorGpuFrame(const FrameData& frame, uint32_t texture, bool storageMissing, bool trackB);

// Runs the decoder's tick (through the installed OpenGL lookup).
void TickKvbxGpuDecoder();

// Whether decode threads hand the card `.kvbx` pictures as blobs now.
bool KvbxGpuUsable();

// Bytes the compute context held after the last decode.
uint64_t KvbxGpuVramBytes();

// Deletes every GL object of the decoder; the context must be current.
void ReleaseKvbxGpuDecoder();

namespace detail {
void ResetKvbxGpuDecoderForTest();
}  // namespace detail
