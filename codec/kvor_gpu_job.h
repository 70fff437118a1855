#pragma once
// One layer of a ".kvbx" picture made ready for the graphics card's decoder:
// the stored HTJ2K payloads, one job per code-block pointing into them, one
// record per tile and the reconstruction tables the tiles share.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kvor {

inline constexpr uint32_t kKvorGpuLutEntries = 32768;

// A code-block's segment and where its coefficients go in its tile's planes.
struct KvorGpuJobRecord {
    uint32_t data_offset = 0;  // inside the byte section
    uint32_t length = 0;       // 0: every coefficient stays 0
    uint32_t size = 0;         // width in the low 16 bits, height in the high 16 bits
    uint32_t tile = 0;
    uint32_t out_offset = 0;   // first coefficient, plane, row and column folded in
    uint32_t out_stride = 0;   // coefficients between two rows (the tile side)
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
    uint32_t mip_count = 1;
    bool skip_levels = false;
    std::vector<uint8_t> bytes;
    std::vector<KvorGpuJobRecord> jobs;
    std::vector<KvorGpuTileRecord> tiles;
    std::vector<KvorGpuLut> luts;
    std::string layer_name;
};

}  // namespace kvor
