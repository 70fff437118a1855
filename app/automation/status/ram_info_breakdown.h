#pragma once
// The "breakdown" of "ram-info": every group of cached frames with the
// playlist row it belongs to, the part it plays (the picture on screen, a
// row's clip, another layer of a row, or no row at all) and the kind of
// pixels it holds; each row then gets the bytes counted for it.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct CacheBreakdownGroup;

struct RamInfoRows {
    std::vector<std::string> keys;  // each row's clip key (normalised path), row order
    int32_t current_row = -1;
    int32_t shown_layer = 0;  // the layer on screen: 0 for a movie
};

// One row's share of the breakdown: its "cached_bytes", "other_layer_bytes"
// and "other_layer_frames".
struct RamInfoRowTotals {
    double cached_bytes = 0.0;
    double other_layer_bytes = 0.0;
    int64_t other_layer_frames = 0;
};

struct RamInfoSums {
    double unlisted_bytes = 0.0;
    double other_layer_bytes = 0.0;
    std::vector<RamInfoRowTotals> rows;  // one per row, row order
};

// "gpu-packed", "yuv-planes", "prores-packet", "bc6h", "half", "float", "u16" or "u8".
const char* RamInfoPixelType(uint32_t kind, int32_t gl_type);

// The breakdown entries in the cache's order, with the sums and each row's
// totals in `sums`.
nlohmann::json RamInfoBreakdownJson(const std::vector<CacheBreakdownGroup>& groups, const RamInfoRows& rows,
                                    RamInfoSums& sums);
