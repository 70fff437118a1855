// Seeds: tiles coded by the player's own chunk coders, behind the target's
// six control bytes (coder, width and height in fours, channels, sample type,
// mip level).
#include <cstring>

#include "codec/kvor_bc6h.h"
#include "codec/kvor_htj2k.h"
#include "codec/kvor_wavelet.h"
#include "fuzz/seeds/fuzz_seeds.h"
#include "fuzz/seeds/kvbx_file.h"

namespace {

// Codes one 16 x 16 four-channel float ramp with three chunk coders and puts the six bytes from
// Controls in front of each result. A coder that returns anything but 0 adds no seed, so the
// corpus can hold fewer than four files.
constexpr uint32_t kSide = 16;
constexpr uint16_t kChannels = 4;
constexpr uint16_t kFloatSamples = 2;

// Side, channels and sample type are stored less one, the side in fours: 16 / 4 - 1 = 3, 4 - 1 = 3
// and 2 - 1 = 1. Controls(1, 1) is thus 1, 3, 3, 3, 1, 1. The side must stay a multiple of four,
// or the division drops the remainder.
std::string Controls(uint8_t coder, uint8_t mip) {
    return std::string{char(coder),         char(kSide / 4 - 1),     char(kSide / 4 - 1),
                       char(kChannels - 1), char(kFloatSamples - 1), char(mip)};
}

}  // namespace

std::vector<FuzzSeed> FuzzSeeds() {
    const std::vector<float> rgba = picture_seeds::Ramp(kSide, kSide);
    std::vector<uint8_t> input(rgba.size() * sizeof(float));
    std::memcpy(input.data(), rgba.data(), input.size());
    std::vector<FuzzSeed> seeds;
    std::vector<uint8_t> coded;
    if (encodeWaveletChunk(input.data(), input.size(), coded, kSide, kSide, kChannels, kFloatSamples, {}) == 0)
        seeds.push_back({"wavelet.bin", Controls(0, 0) + AsText(coded)});
    coded.clear();
    if (encodeHtj2kChunk(input.data(), input.size(), coded, kSide, kSide, kChannels, kFloatSamples, {}, nullptr) == 0) {
        seeds.push_back({"htj2k.bin", Controls(1, 0) + AsText(coded)});
        // The same coded chunk as above; only the last control byte differs.
        seeds.push_back({"htj2k_mip1.bin", Controls(1, 1) + AsText(coded)});
    }
    coded.clear();
    if (encodeBC6HChunk(input.data(), input.size(), coded, kSide, kSide, kChannels) == 0)
        seeds.push_back({"bc6h.bin", Controls(2, 0) + AsText(coded)});
    return seeds;
}
