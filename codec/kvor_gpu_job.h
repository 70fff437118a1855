#pragma once
// One layer of a ".kvbx" picture made ready for the graphics card's decoder:
// the stored HTJ2K payloads, one job per code-block pointing into them, one
// record per tile and the reconstruction tables the tiles share.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "codec/kvor_format.h"

namespace kvor {

inline constexpr uint32_t kKvorGpuLutEntries = 32768;

// A code-block's segment and where its coefficients go in its tile's planes.
struct KvorGpuJobRecord {
    uint32_t data_offset = 0;  // inside the byte section
    uint32_t length = 0;       // 0: every coefficient stays 0
    uint32_t size = 0;         // width in the low 16 bits, height in the high 16 bits
    uint32_t tile = 0;
    uint32_t out_offset = 0;  // first coefficient, plane, row and column folded in
    uint32_t out_stride = 0;  // coefficients between two rows (the tile side)
    uint32_t missing_msbs = 0;
    uint32_t kmax = 0;
};
static_assert(sizeof(KvorGpuJobRecord) == 32);

struct KvorGpuTileRecord {
    uint32_t tile_x = 0, tile_y = 0;
    uint32_t first_job = 0, job_count = 0;
    uint32_t lut = 0;
};
static_assert(sizeof(KvorGpuTileRecord) == 20);

// What a tile's payload header says about its sample mapping.
struct Htj2kTileParams {
    uint32_t channels = 0;
    uint32_t levels = 0;
    float base_step = 0.0f;
    float knee = 0.0f;
    uint8_t version = 0;
    uint8_t flags_byte = 0;  // bit 0 residual, bits 1 to 7 the fade's low code
    uint8_t fade_high = 0;
};

struct KvorGpuLut {
    Htj2kTileParams params;
    std::vector<float> y_values;       // the luma of each quantised luma magnitude
    std::vector<float> chroma_scales;  // the chroma scale that goes with it
    float step_co = 0.0f;
    float step_a = 0.0f;
};

struct KvbxGpuJob {
    uint32_t width = 0, height = 0;
    uint32_t tile_size = 0;
    uint32_t channels = 0;
    uint32_t levels = 0;
    std::vector<uint8_t> bytes;
    std::vector<KvorGpuJobRecord> jobs;
    std::vector<KvorGpuTileRecord> tiles;
    std::vector<KvorGpuLut> luts;
};

// One tile's payload parsed into code-block jobs (appended only on 0): 1 too
// short, 2 a header not of the supported kind, 3 markers or settings not
// supported, 4 a damaged packet header, 5 more than one pass or a code-block
// included twice, 6 odd sizes or too many zero bit-planes, 7 truncated or
// inconsistent data. `payload_position` is the payload's place in the byte
// section; the jobs' `tile` is left 0.
uint8_t ParseHtj2kTileJobs(const uint8_t* payload, uint64_t size, uint32_t tile_w, uint32_t tile_h, uint32_t channels,
                           uint32_t payload_position, uint32_t x_offset, std::vector<KvorGpuJobRecord>& jobs,
                           Htj2kTileParams& params);

// The luma and chroma-scale tables a tile's reconstruction reads.
KvorGpuLut BuildKvorGpuLut(const Htj2kTileParams& params);

// A layer of a ".kvbx" file made ready for the card; `job` is filled only on
// 0. The layer position picks from `indices`, or from what `make_indices`
// makes of the layer table when `indices` is empty. Codes: 1 not a readable
// file, 2 no layer, 3 not a half-float colour layer, 4 a chunk not
// HTJ2K-coded, 5 predicted chunks, 6 unsupported geometry or a tile missing,
// 7 a tile's codestream failed (its code goes to `detail`), levels differ or
// too many tables, 8 a chunk could not be read, 9 too large.
uint8_t PrepareKvbxGpuJob(const std::string& path, int32_t layer_position, const std::vector<int32_t>& indices,
                          const std::function<std::vector<int32_t>(const std::vector<KvbxLayerRecord>&)>& make_indices,
                          KvbxGpuJob& job, uint64_t* detail = nullptr);

}  // namespace kvor
