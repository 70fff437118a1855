#include "codec/kvor_wavelet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "codec/kvor_half.h"
#include "codec/kvor_zstd.h"
#include "tests/codec/codec_test_tiles.h"
#include "tests/codec/simd_switch.h"
#include "tests/support/skip_kind.h"

namespace kvor_wavelet_test {

using codectest::LargestRelativeError;
using codectest::SampleAt;
using codectest::Tile;

// A smooth picture with a little texture.
Tile SmoothTile(uint32_t width, uint32_t height, uint16_t channels, uint16_t sampleType) {
    return codectest::MakeTile(width, height, channels, sampleType, [](float x, float y, uint16_t channel) {
        return (0.05f + 0.9f * x * (1.0f + 0.2f * static_cast<float>(channel))) * (0.5f + y) +
               0.01f * std::sin(40.0f * x);
    });
}

std::vector<uint8_t> Encode(const Tile& tile, const KvorWaveletSettings& settings) {
    std::vector<uint8_t> payload;
    EXPECT_EQ(0, encodeWaveletChunk(tile.bytes.data(), tile.bytes.size(), payload, tile.width, tile.height,
                                    tile.channels, tile.sampleType, settings));
    return payload;
}

int Decode(const std::vector<uint8_t>& payload, const Tile& tile, std::vector<uint8_t>& out) {
    out.assign(tile.bytes.size(), 0xCD);
    return decodeWaveletChunk(payload.data(), payload.size(), out.data(), out.size(), tile.width, tile.height,
                              tile.channels, tile.sampleType);
}

std::vector<uint8_t> Content(const std::vector<uint8_t>& payload) {
    std::vector<uint8_t> content(static_cast<std::size_t>(kvor::KvorZstdContentSize({payload.data(), payload.size()})));
    kvor::KvorZstdDecompressExact({payload.data(), payload.size()}, {content.data(), content.size()});
    return content;
}

std::vector<uint8_t> Recompress(const std::vector<uint8_t>& content) {
    std::vector<uint8_t> payload;
    kvor::KvorZstdCompress({content.data(), content.size()}, 1, payload);
    return payload;
}

// Every sample type, channel count and colour transform comes back close to
// its input at quality 100, and further off at quality 1.
TEST(KvorWavelet, RoundTripsWithinTheQualitysStep) {
    for (uint16_t sampleType : {1, 2}) {
        for (uint16_t channels : {1, 2, 3, 4}) {
            const Tile tile = SmoothTile(64, 32, channels, sampleType);
            KvorWaveletSettings fine{100, 2, 1, 3, 0.002f};
            std::vector<uint8_t> decoded;
            ASSERT_EQ(0, Decode(Encode(tile, fine), tile, decoded));
            const double fineError = LargestRelativeError(tile, decoded);
            EXPECT_LT(fineError, 0.03) << sampleType << " " << channels;
            KvorWaveletSettings coarse{1, 2, 1, 3, 0.002f};
            ASSERT_EQ(0, Decode(Encode(tile, coarse), tile, decoded));
            EXPECT_GT(LargestRelativeError(tile, decoded), fineError) << sampleType << " " << channels;
        }
    }
}

// Zeros stay zeros; NaN and infinities are coded as 0; signs survive the knee.
TEST(KvorWavelet, SpecialSamples) {
    Tile tile{8, 8, 3, 2, std::vector<uint8_t>(8 * 8 * 3 * 4, 0)};
    std::vector<uint8_t> decoded;
    ASSERT_EQ(0, Decode(Encode(tile, {}), tile, decoded));
    EXPECT_EQ(tile.bytes, decoded);

    const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity()};
    for (std::size_t i = 0; i < 8 * 8 * 3; ++i) std::memcpy(tile.bytes.data() + i * 4, &specials[i % 3], 4);
    ASSERT_EQ(0, Decode(Encode(tile, {}), tile, decoded));
    EXPECT_EQ(std::vector<uint8_t>(tile.bytes.size(), 0), decoded);

    const Tile negative = SmoothTile(16, 16, 1, 2);
    Tile flipped = negative;
    for (std::size_t i = 0; i < 256; ++i) codectest::StoreSample(flipped.bytes, i, 2, -SampleAt(negative.bytes, i, 2));
    ASSERT_EQ(0, Decode(Encode(flipped, {100, 2, 0, 3, 0.002f}), flipped, decoded));
    for (std::size_t i = 0; i < 256; ++i) EXPECT_LT(SampleAt(decoded, i, 2), 0.0f) << i;
}

// Settings are clamped and recorded; the colour transform needs 3 channels.
TEST(KvorWavelet, HeaderRecordsTheSettingsInForce) {
    struct Case {
        uint16_t channels;
        KvorWaveletSettings settings;
        uint8_t quality, levels, transform;
        float knee;
    };
    const Case cases[] = {
        {3, {0, 0, 1, 0, 0.0f}, 1, 1, 1, 0.002f},
        {2, {200, 9, 1, 50, 0.5f}, 100, 5, 0, 0.5f},
        {1, {50, 2, 1, 3, 2.0f}, 50, 2, 0, 0.002f},
        {4, {50, 2, 1, 3, 0.01f}, 50, 2, 1, 0.01f},
    };
    for (const Case& c : cases) {
        const Tile tile = SmoothTile(32, 32, c.channels, 1);
        const std::vector<uint8_t> content = Content(Encode(tile, c.settings));
        ASSERT_EQ(20u + c.channels * 2u * ((32u >> c.levels) * (32u >> c.levels) + 32u * 32u), content.size());
        EXPECT_EQ(0, std::memcmp(content.data(), "KWAV", 4));
        EXPECT_EQ(c.quality, content[11]);
        EXPECT_EQ(c.levels, content[10]);
        EXPECT_EQ(c.transform, content[12]);
        EXPECT_EQ(4, content[13]);
        float knee;
        std::memcpy(&knee, content.data() + 16, 4);
        EXPECT_EQ(c.knee, knee);
    }
}

// The alpha channel's step is an eighth of the base step: the same detail
// quantises to eight times the integers of channel 0.
TEST(KvorWavelet, AlphaIsQuantisedEightTimesFiner) {
    Tile tile{8, 8, 4, 2, std::vector<uint8_t>(8 * 8 * 4 * 4)};
    for (std::size_t p = 0; p < 64; ++p) {
        const float v = (p % 2) ? 0.3f : 0.1f;  // a column pattern: detail in the horizontal band
        for (int c = 0; c < 4; ++c) std::memcpy(tile.bytes.data() + (p * 4 + c) * 4, &v, 4);
    }
    const std::vector<uint8_t> content = Content(Encode(tile, {50, 1, 0, 3, 0.002f}));
    const std::size_t perChannel = 16 * 4 + 48 * 2;  // low band 4 x 4 floats, then 48 integers
    int16_t first0, first3;
    std::memcpy(&first0, content.data() + 20 + 16 * 4, 2);
    std::memcpy(&first3, content.data() + 20 + 3 * perChannel + 16 * 4, 2);
    ASSERT_NE(0, first0);
    EXPECT_NEAR(8.0 * first0, first3, 8.0);
}

TEST(KvorWavelet, EncoderRefusesBadArguments) {
    const Tile tile = SmoothTile(8, 8, 3, 1);
    struct Case {
        uint32_t width, height;
        uint16_t channels, sampleType;
        uint8_t levels;
        std::size_t size;
    };
    const std::size_t full = tile.bytes.size();
    const Case refused[] = {
        {6, 8, 3, 1, 2, full}, {8, 1, 3, 1, 1, full}, {8, 8, 0, 1, 2, full},     {8, 8, 5, 1, 2, full},
        {8, 8, 3, 3, 2, full}, {8, 8, 3, 1, 4, full}, {8, 8, 3, 1, 2, full - 1},
    };
    for (const Case& c : refused) {
        std::vector<uint8_t> payload{1, 2, 3};
        KvorWaveletSettings settings{50, c.levels, 1, 3, 0.002f};
        EXPECT_EQ(-10, encodeWaveletChunk(tile.bytes.data(), c.size, payload, c.width, c.height, c.channels,
                                          c.sampleType, settings))
            << c.width << "x" << c.height << " levels " << int(c.levels);
        EXPECT_EQ((std::vector<uint8_t>{1, 2, 3}), payload);
    }
    std::vector<uint8_t> payload;
    EXPECT_EQ(0, encodeWaveletChunk(tile.bytes.data(), full, payload, 8, 8, 3, 1, {50, 2, 1, 3, 0.002f}));
}

// Damaged or hostile payloads are refused before the output is touched.
TEST(KvorWavelet, DecoderRefusesBadPayloads) {
    const Tile tile = SmoothTile(16, 16, 3, 1);
    const std::vector<uint8_t> good = Encode(tile, {80, 2, 1, 3, 0.01f});
    const std::vector<uint8_t> content = Content(good);
    auto edited = [&](std::size_t at, uint8_t value) {
        std::vector<uint8_t> changed = content;
        changed[at] = value;
        return Recompress(changed);
    };
    std::vector<uint8_t> oversized = content;
    oversized.resize(content.size() + 4096);
    std::vector<uint8_t> kneeZero = content;
    std::memset(kneeZero.data() + 16, 0, 4);
    const std::vector<uint8_t> streamed = codectest::StreamedZstdFrame(content);
    struct Case {
        const char* name;
        std::vector<uint8_t> payload;
        int result;
    };
    const Case cases[] = {
        {"version 3", edited(13, 3), -2},
        {"knee 0", Recompress(kneeZero), -6},
        {"magic", edited(0, 'X'), -6},
        {"stored width", edited(4, 8), -6},
        {"stored channels", edited(8, 4), -6},
        {"levels 0", edited(10, 0), -6},
        {"levels 6", edited(10, 6), -6},
        {"levels 5 on a 16-pixel tile", edited(10, 5), -6},
        {"declared size beyond the tile", Recompress(oversized), -6},
        {"no declared size", streamed, -6},
        {"truncated", std::vector<uint8_t>(good.begin(), good.end() - 5), -6},
        {"not zstd", std::vector<uint8_t>(64, 0x42), -6},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        EXPECT_EQ(c.result, Decode(c.payload, tile, out)) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(out.size(), 0xCD), out) << c.name;
    }
    // Levels whose regions would have odd sides, with a size that matches them.
    {
        const Tile wide = SmoothTile(24, 24, 1, 2);
        std::vector<uint8_t> crafted = Content(Encode(wide, {80, 1, 0, 3, 0.01f}));
        crafted.resize(20 + 2 * (1 * 1 + 24 * 24));
        crafted[10] = 4;  // 24 >> 4 is 1, but 24 is not a multiple of 16
        std::vector<uint8_t> out;
        EXPECT_EQ(-6, Decode(Recompress(crafted), wide, out));
        EXPECT_EQ(std::vector<uint8_t>(out.size(), 0xCD), out);
    }
    std::vector<uint8_t> out(tile.bytes.size() - 1, 0xCD);
    EXPECT_EQ(-9, decodeWaveletChunk(good.data(), good.size(), out.data(), out.size(), 16, 16, 3, 1));
    EXPECT_EQ(-10, decodeWaveletChunk(good.data(), 0, out.data(), out.size(), 16, 16, 3, 1));
    EXPECT_EQ(-10, decodeWaveletChunk(good.data(), good.size(), out.data(), out.size(), 16, 16, 3, 3));
    EXPECT_EQ(std::vector<uint8_t>(out.size(), 0xCD), out);
}

// Decoding in a child process, for the comparison of the vector paths.
TEST(KvorWaveletChild, DecodeForTheParent) {
    const std::string path = codectest::ChildDecodeOutput();
    if (path.empty()) SKIP_BY_DESIGN() << "runs only as the child of DecodesIdenticallyWithAndWithoutVectorPaths";
    std::vector<uint8_t> all;
    for (uint16_t sampleType : {1, 2}) {
        const Tile tile = SmoothTile(96, 40, 4, sampleType);  // 96 = 8 x 12: vector runs and their tails
        std::vector<uint8_t> decoded;
        ASSERT_EQ(0, Decode(Encode(tile, {70, 3, 1, 3, 0.004f}), tile, decoded));
        all.insert(all.end(), decoded.begin(), decoded.end());
    }
    codectest::WriteBytes(path, all);
}

TEST(KvorWavelet, DecodesIdenticallyWithAndWithoutVectorPaths) {
    const std::vector<uint8_t> vector = codectest::DecodeInChild("KvorWaveletChild.DecodeForTheParent", false);
    const std::vector<uint8_t> scalar = codectest::DecodeInChild("KvorWaveletChild.DecodeForTheParent", true);
    ASSERT_FALSE(vector.empty());
    EXPECT_EQ(vector, scalar);
}

}  // namespace kvor_wavelet_test
