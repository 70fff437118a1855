#pragma once
// The "KVG1" blob: a ".kvbx" layer laid out for the graphics card's decoder
// in one block that travels like any decoded frame (RAM cache, spill files,
// the viewer). One header of 128 bytes, then the byte section, the job and
// tile tables, the reconstruction tables and the source path, each on a
// 16-byte boundary.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "codec/kvor_gpu_job.h"

inline constexpr uint64_t kKvorGpuBlobHeaderBytes = 128;
inline constexpr uint64_t kKvorGpuLutBytes = 262152;
inline constexpr uint64_t kKvorGpuMostJobs = 0xFFFFFF;
// The largest code-block side the card's passes decode.
inline constexpr uint32_t kKvorGpuMostCodeBlockSide = 64;

// What a passing blob holds; the pointers point into the caller's blob.
struct KvorGpuFrameView {
    uint32_t width = 0, height = 0, tile_size = 0, channels = 0, levels = 0;
    const uint8_t* bytes = nullptr;
    uint64_t bytes_size = 0;
    const kvor::KvorGpuJobRecord* jobs = nullptr;
    uint64_t jobs_count = 0;
    const kvor::KvorGpuTileRecord* tiles = nullptr;
    uint64_t tiles_count = 0;
    const uint8_t* luts = nullptr;
    uint64_t luts_count = 0;
};

// Writes the canonical layout into `buffer` (resized to it) and returns its
// size. A scale not strictly between 0 and 1 is written as 1.
uint64_t WriteKvorGpuBlob(const kvor::KvbxGpuJob& job, const std::string& path, uint32_t layer, bool loadAlpha,
                          float scale, std::vector<uint8_t>& buffer);

// True when the blob's sections, sizes and records all lie inside it and
// every job's code-block is one the card can decode inside its tile's
// coefficient planes; only then are `view` and `path` filled. `header`
// receives the 128 header bytes once the magic matched, even when a later
// check refuses the blob.
bool ParseKvorGpuBlob(const uint8_t* blob, uint64_t size, KvorGpuFrameView& view,
                      std::array<uint8_t, kKvorGpuBlobHeaderBytes>& header, std::string* path = nullptr);
