/*
 * Turns one layer of a picture file into flat arrays that a decoder on the graphics card can read.
 * PrepareKvbxGpuJob picks the layer, finds the full-size chunk of each tile and loads the payloads
 * into one shared byte section. It then parses them tile by tile, passing on the position at which
 * ReadPayloads put each payload so that the code-block records can point into that section. Tiles
 * with equal mapping settings share one table. The result grows in a local object that is moved
 * out as the last step.
 */
#include "codec/kvor_gpu_job.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <utility>

#include "codec/kvor_htj2k_mapping.h"
#include "codec/kvor_reader.h"

namespace kvor {

namespace {

constexpr uint64_t kLargestByteSection = 0x3FFFFFFF;
constexpr uint64_t kLargestJobBytes = 0x20000000;
constexpr size_t kMostTables = 64;

// Rounds up to a multiple of four: 5 becomes 8 and 8 stays 8.
uint64_t RoundUp4(uint64_t value) { return (value + 3) & ~uint64_t{3}; }

// Two tiles share a table when their mapping settings agree.
bool SameMapping(const Htj2kTileParams& a, const Htj2kTileParams& b) {
    // The shift drops bit 0, the residual mark, which has no influence on the tables. The high
    // fade code counts for version 2 alone, because BuildKvorGpuLut ignores it otherwise.
    return a.base_step == b.base_step && a.knee == b.knee && a.version == b.version &&
           (a.flags_byte >> 1) == (b.flags_byte >> 1) && (a.version != 2 || a.fade_high == b.fade_high);
}

int32_t ChosenLayer(const std::vector<KvbxLayerRecord>& layers, int32_t position, const std::vector<int32_t>& given,
                    const std::function<std::vector<int32_t>(const std::vector<KvbxLayerRecord>&)>& make) {
    // A position outside the list falls back to its first entry, and an entry outside the layer
    // table falls back to layer 0. With the list {2, 5}, position 1 gives 5 and position 7 gives
    // 2; in a file of three layers that 5 becomes 0.
    std::vector<int32_t> list = given;
    if (list.empty() && make) list = make(layers);
    int32_t index = 0;
    if (!list.empty()) index = position >= 0 && position < static_cast<int32_t>(list.size()) ? list[position] : list[0];
    return index >= 0 && index < static_cast<int32_t>(layers.size()) ? index : 0;
}

// The level-0 chunk of every tile, in tile order; 0 or the failing code.
uint8_t TileChunks(const KvorReader& reader, const KvbxLayerRecord& layer, uint32_t across, uint32_t down,
                   std::vector<const KvbxChunkEntry*>& cells) {
    // The cells point into reader.chunks, so they hold only while the reader lives and its chunk
    // list stays unchanged.
    cells.assign(static_cast<size_t>(across) * down, nullptr);
    for (const KvbxChunkEntry& entry : reader.chunks) {
        if (entry.layer_id != layer.id || entry.mip != 0) continue;
        if (entry.coder != static_cast<uint8_t>(KvorCoder::Htj2k)) return 4;
        if (entry.flags != 0) return 5;
        if (entry.tile_x >= across || entry.tile_y >= down) return 6;
        // With 5 tiles across, tile (2, 1) lands in cell 7. If two entries name the same tile, the
        // later one replaces the earlier.
        cells[static_cast<size_t>(entry.tile_y) * across + entry.tile_x] = &entry;
    }
    // ReadPayloads and PrepareKvbxGpuJob follow the pointers without a check, so no null may get
    // past here.
    for (const KvbxChunkEntry* cell : cells)
        if (cell == nullptr) return 6;
    return 0;
}

// Reads every cell's payload into the byte section in file order; the cells'
// places in the section go to `positions`.
bool ReadPayloads(const std::string& path, const std::vector<const KvbxChunkEntry*>& cells, std::vector<uint8_t>& bytes,
                  std::vector<uint64_t>& positions) {
    // Indices are sorted instead of the cells, which must stay in tile order because
    // PrepareKvbxGpuJob derives a tile's column and row from its index.
    std::vector<size_t> order(cells.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(),
              [&cells](size_t a, size_t b) { return cells[a]->payload_offset < cells[b]->payload_offset; });
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    positions.assign(cells.size(), 0);
    uint64_t at = 0;
    for (const size_t i : order) {
        positions[i] = at;
        in.seekg(static_cast<std::streamoff>(cells[i]->payload_offset));
        in.read(reinterpret_cast<char*>(bytes.data() + at), cells[i]->payload_size);
        if (!in || in.gcount() != static_cast<std::streamsize>(cells[i]->payload_size)) return false;
        // This step must match the sum that sized the section, or the reads would run past its
        // end. Payloads of 5 and 8 bytes go to positions 0 and 8 in a section of 16.
        at += RoundUp4(cells[i]->payload_size);
    }
    return true;
}

}  // namespace

KvorGpuLut BuildKvorGpuLut(const Htj2kTileParams& params) {
    KvorGpuLut lut;
    lut.params = params;
    const uint8_t low = static_cast<uint8_t>(params.flags_byte >> 1);
    // Without a fade both codes go to BuildToneCurve as 0, whatever the tile's header holds.
    const bool fade = params.version == 2 && params.knee > 0.002f && low < params.fade_high;
    const KvorToneCurve curve = BuildToneCurve(params.knee, fade ? low : 0, fade ? params.fade_high : 0);
    lut.y_values.resize(kKvorGpuLutEntries);
    lut.chroma_scales.resize(kKvorGpuLutEntries);
    for (uint32_t j = 0; j < kKvorGpuLutEntries; ++j) {
        // Entry j undoes the quantising of magnitude j. The chroma scale is taken at the luma just
        // rebuilt, so y_values[j] has to be set first.
        const float z = static_cast<float>(j) * params.base_step;
        lut.y_values[j] = ToneInverse(curve, z);
        lut.chroma_scales[j] = LocalScale(curve, lut.y_values[j]);
    }
    lut.step_co = params.base_step * 0.5f;
    lut.step_a = params.base_step * 0.125f;
    return lut;
}

uint8_t PrepareKvbxGpuJob(const std::string& path, int32_t layer_position, const std::vector<int32_t>& indices,
                          const std::function<std::vector<int32_t>(const std::vector<KvbxLayerRecord>&)>& make_indices,
                          KvbxGpuJob& job, uint64_t* detail) {
    KvorReader reader;
    if (reader.openFile(path) != KvorResult::Ok) return 1;
    if (reader.layers.empty()) return 2;
    const KvbxLayerRecord& layer = reader.layers[ChosenLayer(reader.layers, layer_position, indices, make_indices)];
    if (layer.kind != 0 || layer.data_type != static_cast<uint16_t>(KvorDataType::Half)) return 3;
    if (reader.aovHasFlaggedChunks(layer.id)) return 5;
    const KvbxHeader& header = reader.header;
    const uint32_t tile = header.tile_width;
    if (tile < 64 || tile > 1024 || tile != header.tile_height || (layer.channels != 3 && layer.channels != 4) ||
        header.width < 1 || header.width > 65536 || header.height < 1 || header.height > 65536)
        return 6;
    // Rounding up counts the partly filled tiles at the right and bottom: a width of 1000 with
    // tiles of 256 gives 4 across.
    const uint32_t across = (header.width + tile - 1) / tile, down = (header.height + tile - 1) / tile;
    std::vector<const KvbxChunkEntry*> cells;
    if (const uint8_t code = TileChunks(reader, layer, across, down, cells); code != 0) return code;
    uint64_t total = 0;
    for (const KvbxChunkEntry* cell : cells) total += RoundUp4(cell->payload_size);
    // Tested before the section is allocated. It also keeps the positions below 2^30, so their
    // casts to 32 bits further down lose nothing.
    if (total > kLargestByteSection) return 9;

    KvbxGpuJob made;
    made.width = header.width;
    made.height = header.height;
    made.tile_size = tile;
    made.channels = layer.channels;
    made.bytes.assign(total, 0);
    std::vector<uint64_t> positions;
    if (!ReadPayloads(path, cells, made.bytes, positions)) return 8;

    for (uint32_t i = 0; i < cells.size(); ++i) {
        Htj2kTileParams params;
        const uint32_t first = static_cast<uint32_t>(made.jobs.size());
        const uint8_t code =
            ParseHtj2kTileJobs(made.bytes.data() + positions[i], cells[i]->payload_size, tile, tile, layer.channels,
                               static_cast<uint32_t>(positions[i]), 0, made.jobs, params);
        if (code != 0) {
            if (detail != nullptr) *detail = code;
            return 7;
        }
        if (made.levels == 0) made.levels = params.levels;
        if (params.levels != made.levels) return 7;
        // The parser appends to the shared list, so the records from `first` on are the ones this
        // tile added.
        for (size_t j = first; j < made.jobs.size(); ++j) made.jobs[j].tile = i;
        auto same = std::find_if(made.luts.begin(), made.luts.end(),
                                 [&params](const KvorGpuLut& lut) { return SameMapping(lut.params, params); });
        if (same == made.luts.end()) {
            if (made.luts.size() >= kMostTables) return 7;
            made.luts.push_back(BuildKvorGpuLut(params));
            // push_back may move the tables and leave the old iterator invalid, so it is taken
            // anew.
            same = made.luts.end() - 1;
        }
        made.tiles.push_back({i % across, i / across, first, static_cast<uint32_t>(made.jobs.size()) - first,
                              static_cast<uint32_t>(same - made.luts.begin())});
    }
    // Records take 32 bytes, so 16777216 of them already reach the limit and are refused.
    if (made.jobs.size() * sizeof(KvorGpuJobRecord) >= kLargestJobBytes) return 9;
    job = std::move(made);
    return 0;
}

}  // namespace kvor
