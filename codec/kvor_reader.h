/*
 * Declares the reader that the reconstruction code drives. openFile comes first: header, layers,
 * chunks and attributes are plain public fields that callers read directly afterwards, and the
 * lookups and read calls take a layer's id, not its position in layers. Callers size the output
 * themselves with the byte-size methods, and choose between readAov and readAovWithReference by
 * asking aovHasFlaggedChunks.
 */
#pragma once
// Opens a ".kvbx" picture file, checks every table
// against the format's rules and then decodes on demand: one layer at a mip
// level, a reduced-resolution proxy, or a companion layer's BC6H blocks.
// Only the chunks a request needs are read.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "codec/kvor_attribute_list.h"
#include "codec/kvor_format.h"
#include "codec/kvor_prediction.h"
#include "codec/kvor_result.h"

namespace kvor {

class KvorReader {
public:
    KvorReader() = default;
    ~KvorReader();
    // The object holds a raw descriptor number in fd_, so a copy would leave two readers holding
    // one descriptor.
    KvorReader(const KvorReader&) = delete;
    KvorReader& operator=(const KvorReader&) = delete;

    KvbxHeader header;
    std::vector<KvbxLayerRecord> layers;
    std::vector<KvbxChunkEntry> chunks;
    std::optional<std::array<uint8_t, kCameraBlockSize>> camera_block;
    KvorAttributes attributes;
    bool partial_reads = true;

    KvorResult openFile(const std::string& path);
    void close();
    bool IsOpen() const { return open_; }

    // The caller owns out and sizes it in bytes beforehand; KvbxReconstruction uses
    // layerByteSizeFull for mip 0.
    KvorResult readAov(uint32_t aov_id, uint32_t mip, std::span<uint8_t> out, bool linear = true);
    KvorResult readAovWithReference(uint32_t aov_id, uint32_t mip, std::span<uint8_t> out, bool linear,
                                    const KvorTemporalRef* reference);
    KvorResult readAovReduced(uint32_t aov_id, uint32_t reduction, std::span<uint8_t> out,
                              const KvorTemporalRef* reference = nullptr);
    KvorResult readBc6hData(uint32_t aov_id, uint32_t mip, std::span<uint8_t> out);

    const KvbxLayerRecord* LayerById(uint32_t aov_id) const;
    // True sends KvbxReconstruction down the reference path: it first decodes the picture named by
    // the temporal.reference attribute, then calls readAovWithReference.
    bool aovHasFlaggedChunks(uint32_t aov_id) const;
    bool canSkipLevels(uint32_t aov_id) const;
    bool aovIsBc6h(uint32_t aov_id) const;
    uint8_t maxReduction(uint32_t aov_id);
    // KvbxLayerEquivalents reads the answer as a layer id: another layer's id means shared chunks
    // at that mip, while the layer's own id or an empty result means the layer stands for itself.
    std::optional<uint32_t> contentIdOf(uint32_t aov_id, uint32_t mip) const;
    uint64_t layerByteSize(const KvbxLayerRecord& layer, uint32_t mip) const;
    uint64_t layerByteSizeFull(const KvbxLayerRecord& layer) const { return layerByteSize(layer, 0); }
    uint64_t bc6hByteSize(uint32_t mip) const;

private:
    KvorResult parseHeader();
    KvorResult CheckHeader() const;
    KvorResult ReadTables();
    void buildContentIds();
    bool readAt(uint64_t offset, uint8_t* destination, uint64_t length) const;
    const std::vector<uint32_t>& ChunkList(uint32_t layerIndex, uint32_t mip) const;
    KvorResult readAovRect(uint32_t aov_id, uint32_t mip, uint32_t skip, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                           bool whole, std::span<uint8_t> out, bool linear, const KvorTemporalRef* reference);
    KvorResult DecodeChunks(const KvbxLayerRecord& layer, uint32_t level, uint32_t skip,
                            const std::vector<uint32_t>& list, uint32_t x, uint32_t y, uint32_t w, uint32_t h,
                            std::span<uint8_t> out, bool linear, const std::vector<uint8_t>& prediction);
    KvorResult ReadPredictedLevel(const KvbxLayerRecord& layer, uint32_t aov_id, uint32_t mip, uint32_t levels,
                                  uint32_t x, uint32_t y, uint32_t w, uint32_t h, bool whole, std::span<uint8_t> out,
                                  const KvorTemporalRef* reference);

    bool open_ = false;
    uint64_t file_size_ = 0;
    // -1 is no valid descriptor, so a newly constructed reader holds none.
    int fd_ = -1;
    std::unordered_map<uint32_t, uint32_t> layer_index_by_id_;
    std::vector<std::vector<uint32_t>> chunk_lists_;
    std::vector<uint32_t> content_ids_;
};

}  // namespace kvor
