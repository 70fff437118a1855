#pragma once
// Collects the layers of one picture in memory and writes them as one
// ".kvbx" file: coder per layer from the profile, mip levels, tiles coded in
// parallel, identical chunks stored once, payloads aligned. The file appears
// under its name only once it is complete.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "codec/kvor_attribute_list.h"
#include "codec/kvor_format.h"
#include "codec/kvor_prediction.h"
#include "codec/kvor_result.h"

namespace kvor {

enum class KvorProfile : uint8_t { PerLayer = 0, Lossless = 1, Raw = 2, Wavelet = 3, Htj2k = 4 };

class KvorWriter {
public:
    struct Layer {
        KvbxLayerRecord record;
        std::vector<uint8_t> pixels;
        bool coder_explicit = false;
        std::vector<uint8_t> prediction;
        std::vector<uint8_t> reconstruction;
    };

    KvorWriter(uint32_t width, uint32_t height, uint16_t tile_size, uint32_t reserved_word = 0);

    uint32_t width;
    uint32_t height;
    uint16_t tile_size;
    uint32_t reserved_word;
    uint16_t mip_count = 1;
    uint8_t profile = static_cast<uint8_t>(KvorProfile::PerLayer);
    uint64_t alignment = 0;
    uint8_t quality = 92;
    float knee = 0.002f;
    float fade_low = 0.0f;
    float fade_high = 0.0f;
    uint64_t shared_chunks = 0;
    uint64_t shared_bytes = 0;
    std::vector<Layer> layers;
    std::array<uint8_t, kCameraBlockSize> camera_block{};
    bool camera_block_present = false;
    KvorAttributes attributes;

    // Returns the new layer's index. The requested coder 0 means "choose":
    // zstd for identifiers, lossless planar for half and float, raw otherwise.
    uint32_t addLayer(std::string_view name, uint16_t channels, uint16_t data_type, int16_t kind, uint8_t coder = 0);
    KvorResult setLayerPixels(uint32_t index, const std::vector<uint8_t>& bytes);
    // Gives an HTJ2K layer the prediction its tiles are coded against
    // (attributes "temporal.mode" and "temporal.predicted"); `mode` gets how
    // the prediction was made.
    KvorResult setTemporalReference(uint32_t index, const KvorTemporalRef& reference, KvorTemporalMode* mode);
    const std::vector<uint8_t>& reconstructedPixels(uint32_t index) const;
    uint8_t effectiveCoder(const Layer& layer) const;

    // Writes "path.tmp" (never through a link, never over an existing file),
    // syncs it and renames it over `path`; on any failure the temporary is
    // removed and `path` is left as it was. An IoError puts the step and the
    // system's reason in `reason` when given ("cannot write /x/a.kvbx.tmp: No
    // space left on device").
    KvorResult writeToFile(const std::string& path, std::string* reason = nullptr);

private:
    KvorResult CheckLimits() const;
};

}  // namespace kvor
