// libFuzzer target for the chunk decoders of the wavelet, HTJ2K and BC6H
// coders: the first bytes choose the coder, the tile's shape, the sample type
// and the mip level (and give a reference picture for a P frame), the rest is
// the payload. Nothing may crash, read or write out of bounds, hang or ask for
// memory the tile's shape does not justify; a failure leaves the output as it
// was.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "codec/kvor_bc6h.h"
#include "codec/kvor_htj2k.h"
#include "codec/kvor_wavelet.h"

namespace {

constexpr uint8_t kCanary = 0xA5;

bool StillCanary(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) {
        if (b != kCanary) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 6) return 0;
    const uint8_t coder = data[0] % 3;
    // Sides of 4 to 256 in steps of 4: every coder's tiles, kept small enough to fuzz quickly.
    const uint32_t width = 4u * (1u + data[1] % 64u);
    const uint32_t height = 4u * (1u + data[2] % 64u);
    const uint16_t channels = static_cast<uint16_t>(1 + data[3] % 4);
    const uint16_t sampleType = static_cast<uint16_t>(1 + data[4] % 2);
    const uint8_t mip = data[5] % 4;
    const uint8_t* payload = data + 6;
    const size_t payload_size = size - 6;

    const uint32_t outWidth = coder == 1 ? std::max(1u, width >> mip) : width;
    const uint32_t outHeight = coder == 1 ? std::max(1u, height >> mip) : height;
    const size_t sampleBytes = sampleType == 1 ? 2 : 4;
    std::vector<uint8_t> output(static_cast<size_t>(outWidth) * outHeight * channels * sampleBytes, kCanary);
    int result = 0;
    switch (coder) {
        case 0:
            result = decodeWaveletChunk(payload, payload_size, output.data(), output.size(), width, height, channels,
                                        sampleType);
            break;
        case 1: {
            // A P frame's reference, at the output size: mid-grey halves or floats.
            std::vector<uint8_t> reference(output.size(), 0x34);
            result = decodeHtj2kChunk(payload, payload_size, output.data(), output.size(), width, height, channels,
                                      sampleType, mip, (data[5] & 0x80) ? reference.data() : nullptr);
            break;
        }
        default:
            result = decodeBC6HChunk(payload, payload_size, output.data(), output.size(), width, height,
                                     channels < 3 ? 3u : channels);
            break;
    }
    if (result != 0 && !StillCanary(output)) std::abort();
    return 0;
}
