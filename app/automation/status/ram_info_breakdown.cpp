/*
 * Sorts the cache's groups by playlist row and role, and adds up their bytes on the way.
 * RamInfoBreakdownJson looks up each group's path among the row keys, picks a role from the row
 * and layer, and fills the JSON entry and the sums in the same pass. When two rows show the same
 * clip, the first gets all its bytes and the later one stays at zero.
 */
#include "app/automation/status/ram_info_breakdown.h"

#include <unordered_map>

#include <nlohmann/json.hpp>

#include "media/cache/ram_cache.h"
#include "model/frame_data.h"

namespace {

using nlohmann::json;

// A later row with the same clip keeps the first row's index.
std::unordered_map<std::string, int32_t> RowOfKey(const std::vector<std::string>& keys) {
    std::unordered_map<std::string, int32_t> rows;
    for (std::size_t i = 0; i < keys.size(); ++i) rows.emplace(keys[i], static_cast<int32_t>(i));
    return rows;
}

}  // namespace

// The GL type counts only for CPU pixels. Other kinds not named here read "bc6h", and other GL
// types read "u8".
const char* RamInfoPixelType(uint32_t kind, int32_t gl_type) {
    if (kind == kFrameKindGpuOwnFormat) return "gpu-packed";
    if (kind == kFrameKindGpuYuv) return "yuv-planes";
    if (kind == kFrameKindGpuProRes) return "prores-packet";
    if (kind != kFrameKindCpuPixels) return "bc6h";
    if (gl_type == kGlHalfFloat) return "half";
    if (gl_type == kGlFloat) return "float";
    if (gl_type == kGlUnsignedShort) return "u16";
    return "u8";
}

json RamInfoBreakdownJson(const std::vector<CacheBreakdownGroup>& groups, const RamInfoRows& rows, RamInfoSums& sums) {
    const std::unordered_map<std::string, int32_t> row_of_key = RowOfKey(rows.keys);
    std::vector<RamInfoRowTotals>& totals = sums.rows;
    // Only the per-row totals start afresh here. The two overall sums are added to, so pass in a
    // new RamInfoSums for each breakdown.
    totals.assign(rows.keys.size(), RamInfoRowTotals{});
    json breakdown = json::array();
    for (const CacheBreakdownGroup& group : groups) {
        const auto found = row_of_key.find(group.path);
        const int32_t row = found == row_of_key.end() ? -1 : found->second;
        // With row 2 current and layer 3 shown, row 2's layer 3 is "on_screen" and its layer 0
        // "other_layer", while row 5's layer 0 is a "playlist_item".
        const int32_t wanted_layer = row == rows.current_row ? rows.shown_layer : 0;
        const double bytes = static_cast<double>(group.bytes);
        std::string role;
        // Tested first, because -1 also equals current_row when no row is current, and must never
        // be used as an index.
        if (row < 0) {
            role = "unlisted";
            sums.unlisted_bytes += bytes;
        } else if (group.layer == wanted_layer) {
            role = row == rows.current_row ? "on_screen" : "playlist_item";
        } else {
            role = "other_layer";
            sums.other_layer_bytes += bytes;
            totals[static_cast<std::size_t>(row)].other_layer_bytes += bytes;
            totals[static_cast<std::size_t>(row)].other_layer_frames += static_cast<int64_t>(group.entries);
        }
        // Counts other layers too: 100 bytes on the wanted layer and 40 on another give 140
        // cached, 40 of them under other_layer_bytes.
        if (row >= 0) totals[static_cast<std::size_t>(row)].cached_bytes += bytes;
        breakdown.push_back({{"buffer_bytes", static_cast<double>(group.buffer_bytes)},
                             {"bytes", bytes},
                             {"clip_id", group.path},
                             {"frames", group.entries},
                             {"from_video", group.from_video},
                             {"item_index", row},
                             {"layer", group.layer},
                             {"pixel_type", RamInfoPixelType(group.kind, group.gl_type)},
                             {"placeholder", group.placeholder},
                             {"role", role},
                             {"scale", group.scale}});
    }
    return breakdown;
}
