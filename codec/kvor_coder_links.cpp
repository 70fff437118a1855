#include "codec/kvor_coder_links.h"

#include "codec/kvor_bc6h.h"
#include "codec/kvor_format.h"
#include "codec/kvor_htj2k.h"
#include "codec/kvor_wavelet.h"

namespace kvor {

KvorResult EncodeWithLinkedCoder(uint8_t coder, std::span<const uint8_t> tile, std::vector<uint8_t>& payload,
                                 uint16_t data_type, uint16_t channels, uint32_t width, uint32_t height,
                                 uint8_t quality, int zstd_level, float knee) {
    int result = static_cast<int>(KvorResult::CompressFailed);
    switch (static_cast<KvorCoder>(coder)) {
        case KvorCoder::Wavelet: {
            KvorWaveletSettings settings;
            settings.quality = quality;
            settings.levels = 2;
            settings.ycocg = channels > 2 ? 1 : 0;
            settings.zstd_level = zstd_level;
            settings.knee = knee;
            result =
                encodeWaveletChunk(tile.data(), tile.size(), payload, width, height, channels, data_type, settings);
            break;
        }
        case KvorCoder::Htj2k: {
            KvorHtj2kSettings settings;
            settings.quality = quality;
            settings.knee = knee;
            settings.levels = 5;
            settings.ycocg = channels > 2 ? 1 : 0;
            result = encodeHtj2kChunk(tile.data(), tile.size(), payload, width, height, channels, data_type, settings,
                                      nullptr);
            break;
        }
        case KvorCoder::Bc6h:
            result = encodeBC6HChunk(tile.data(), tile.size(), payload, width, height, channels);
            break;
        default: break;
    }
    return static_cast<KvorResult>(result);
}

KvorResult DecodeWithLinkedCoder(uint8_t coder, std::span<const uint8_t> payload, std::span<uint8_t> tile,
                                 uint16_t data_type, uint16_t channels, uint32_t width, uint32_t height, uint8_t mip,
                                 const uint8_t* reference) {
    int result = static_cast<int>(KvorResult::DecompressFailed);
    switch (static_cast<KvorCoder>(coder)) {
        case KvorCoder::Wavelet:
            result = decodeWaveletChunk(payload.data(), payload.size(), tile.data(), tile.size(), width, height,
                                        channels, data_type);
            break;
        case KvorCoder::Htj2k:
            result = decodeHtj2kChunk(payload.data(), payload.size(), tile.data(), tile.size(), width, height, channels,
                                      data_type, mip, reference);
            break;
        case KvorCoder::Bc6h:
            result = decodeBC6HChunk(payload.data(), payload.size(), tile.data(), tile.size(), width, height, channels);
            break;
        default: break;
    }
    return static_cast<KvorResult>(result);
}

}  // namespace kvor
