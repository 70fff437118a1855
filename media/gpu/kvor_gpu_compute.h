#pragma once
// The card's side of `.kvbx` decoding: four compute programs that turn a
// KVG1 blob into an RGBA half-float texture, with every OpenGL object they
// need. Main thread only, the player's context current; only the `.kvbx`
// GPU decoder creates, uses and releases it, and its destructor makes no GL
// call (release it in the close path while the context is current).
#include <array>
#include <cstdint>
#include <string>

#include "media/gpu/gpu_compute_entry_points.h"
#include "media/gpu/kvor_gpu_blob.h"

// The card memory one frame's decode may need: its uploads in each of
// `uploadSets` sets (an eighth to grow), a batch's two coefficient buffers
// and the targets.
uint64_t KvorGpuWorkingSetBytes(const KvorGpuFrameView& view, uint64_t batchCap, uint32_t uploadSets = 3);

struct KvorGpuTarget {
    GLuint texture = 0;  // RGBA16F, linear filters
    GLuint view = 0;     // RGBA16UI view of it, what the programs read and write
    GLuint width = 0, height = 0;
};

struct KvorGpuUploadSet {
    std::array<GLuint, 4> buffers{};  // bytes, jobs, tiles, tables
    std::array<uint64_t, 4> capacities{};
};

struct KvorGpuCompute {
    GpuComputeEntryPoints gl;
    bool version_ok = false, ready = false, broken = false;
    int32_t consecutive_failures = 0;
    std::string error;
    uint64_t max_storage_block = 0;
    int32_t max_texture_side = 0;
    std::array<GLint, 16> uniforms;
    GLuint ht_program = 0, wavelet_program = 0, reconstruction_program = 0, proxy_program = 0;
    KvorGpuTarget intermediate, output;
    GLuint table_buffer = 0, status_buffer = 0, readback_buffer = 0;
    GLuint coef_a = 0, coef_b = 0;
    uint64_t coef_a_capacity = 0, coef_b_capacity = 0;
    std::array<KvorGpuUploadSet, 3> upload_sets{};
    uint32_t frame_counter = 0, last_status_count = 0;
    GLsync status_fence = nullptr;
    // Time-elapsed queries, one decode each in turn, made together at the
    // first timed decode; results are taken once the card has them.
    std::array<GLuint, 5> timer_queries{};
    bool timer_running = false;
    uint32_t timers_begun = 0, timers_read = 0;
    uint64_t last_decode_ns = 0;      // the card's time for the newest decode read
    std::vector<uint32_t> gpu_tiles;  // four u32 a tile: coef_base, lut, channels, origin

    KvorGpuCompute() { uniforms.fill(-1); }

    // Loads the entry points through `lookup` and builds the programs and the
    // fixed buffers; false with `error` set. Earlier objects go first.
    bool Build(GlProcLookup lookup);
    GLuint CompileProgram(const char* source, const char* name);
    // Decodes one parsed blob into `target` (the intermediate first when the
    // scale is strictly between 0 and 1).
    bool Decode(const KvorGpuFrameView& view, KvorGpuTarget& target, bool loadAlpha, float scale);
    bool EnsureTarget(KvorGpuTarget& target, uint32_t width, uint32_t height);
    void Upload(GLuint& buffer, uint64_t& capacity, const void* data, uint64_t bytes);
    void EnsureBuffer(GLuint& buffer, uint64_t& capacity, uint64_t bytes);
    uint64_t VramBytes() const;
    // Deletes every object; safe before any entry point was loaded.
    void Release();
    bool Fail(const std::string& words);
    void BeginTimer();
    void EndTimer();
    // Takes the times of finished decodes without waiting; how many it took.
    uint32_t ReadTimers();
    GLuint CreateStorageBuffer(uint64_t bytes, const void* data);

    // The batch cap: the smaller of the storage-block limit and 256 MiB.
    uint64_t BatchCap() const;

private:
    void ClearErrors();
    void DropTarget(KvorGpuTarget& target);
    void DropWorkBuffers();
    bool Refused(const KvorGpuFrameView& view) const;
    void RunBatch(const KvorGpuFrameView& view, const KvorGpuUploadSet& set, const KvorGpuTarget& target,
                  uint32_t firstTile, uint32_t tiles, uint64_t tileCoefs, bool loadAlpha);
    void RunProxyTier(const KvorGpuTarget& source, const KvorGpuTarget& target);
};
