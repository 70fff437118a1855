/*
 * Builds tiles sample by sample from a function of position and channel, and measures how far a
 * decoded copy lies from its tile. Samples are addressed by one running index over the interleaved
 * data, so the bytes compared must share the tile's layout and sample type. Apart from that it
 * makes zstd frames whose header lacks the content size.
 */
#include "tests/codec/codec_test_tiles.h"

#include <zstd.h>

#include <algorithm>
#include <cmath>

#include "codec/kvor_half.h"
#include "codec/kvor_samples.h"

namespace codectest {

Tile MakeTile(uint32_t width, uint32_t height, uint16_t channels, uint16_t sampleType,
              const std::function<float(float x, float y, uint16_t channel)>& value) {
    Tile tile{width, height, channels, sampleType, {}};
    tile.bytes.resize(tile.samples() * kvor::KvorBytesPerSample(sampleType));
    for (std::size_t i = 0; i < tile.samples(); ++i) {
        const std::size_t pixel = i / channels;
        // The position is the pixel's left and top edge as a fraction, so 1.0 is not reached: a
        // width of 4 gives 0, 0.25, 0.5 and 0.75.
        const float x = static_cast<float>(pixel % width) / width, y = static_cast<float>(pixel / width) / height;
        StoreSample(tile.bytes, i, sampleType, value(x, y, static_cast<uint16_t>(i % channels)));
    }
    return tile;
}

float SampleAt(const std::vector<uint8_t>& bytes, std::size_t index, uint16_t sampleType) {
    return kvor::KvorReadSample(bytes.data(), index, sampleType);
}

void StoreSample(std::vector<uint8_t>& bytes, std::size_t index, uint16_t sampleType, float value) {
    if (sampleType == 1) {
        kvor::KvorStore(bytes.data() + index * 2, kvor::kvorFloatToHalf(value));
    } else {
        kvor::KvorStore(bytes.data() + index * 4, value);
    }
}

double LargestRelativeError(const Tile& tile, const std::vector<uint8_t>& decoded) {
    double worst = 0.0;
    for (std::size_t i = 0; i < tile.samples(); ++i) {
        const double a = SampleAt(tile.bytes, i, tile.sampleType), b = SampleAt(decoded, i, tile.sampleType);
        worst = std::max(worst, std::fabs(a - b) / (std::fabs(a) + 0.01));
    }
    return worst;
}

std::vector<uint8_t> StreamedZstdFrame(const std::vector<uint8_t>& content) {
    std::vector<uint8_t> frame(ZSTD_compressBound(content.size()));
    ZSTD_CCtx* context = ZSTD_createCCtx();
    // A single call that ends the frame knows the whole input's size and would record it, hence
    // the flag.
    ZSTD_CCtx_setParameter(context, ZSTD_c_contentSizeFlag, 0);
    ZSTD_inBuffer in{content.data(), content.size(), 0};
    ZSTD_outBuffer out{frame.data(), frame.size(), 0};
    // The output has room for the worst case, so one call can finish the frame; out.pos then tells
    // its real length.
    ZSTD_compressStream2(context, &out, &in, ZSTD_e_end);
    ZSTD_freeCCtx(context);
    frame.resize(out.pos);
    return frame;
}

}  // namespace codectest
