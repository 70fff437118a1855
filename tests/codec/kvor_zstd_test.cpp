#include "codec/kvor_zstd.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/codec/codec_test_tiles.h"

namespace {

std::vector<uint8_t> Ramp(std::size_t size) {
    std::vector<uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 / 3);
    return bytes;
}

}  // namespace

TEST(KvorZstd, RoundTripsAndClampsTheLevel) {
    const std::vector<uint8_t> input = Ramp(5000);
    for (int level : {-5, 0, 3, 19, 40}) {
        std::vector<uint8_t> frame;
        ASSERT_TRUE(kvor::KvorZstdCompress({input.data(), input.size()}, level, frame));
        EXPECT_EQ(5000, kvor::KvorZstdContentSize({frame.data(), frame.size()}));
        std::vector<uint8_t> output(input.size());
        ASSERT_TRUE(kvor::KvorZstdDecompressExact({frame.data(), frame.size()}, {output.data(), output.size()}));
        EXPECT_EQ(input, output);
    }
}

// The declared size must be the size the caller expects; a frame that does not
// declare one, or is not a frame, is refused before anything is decoded.
TEST(KvorZstd, RefusesFramesWhoseSizeIsNotTheExpectedOne) {
    const std::vector<uint8_t> input = Ramp(4096);
    std::vector<uint8_t> frame;
    ASSERT_TRUE(kvor::KvorZstdCompress({input.data(), input.size()}, 3, frame));
    for (std::size_t expected : {4095u, 4097u, 0u}) {
        std::vector<uint8_t> output(expected, 0xAB);
        EXPECT_FALSE(kvor::KvorZstdDecompressExact({frame.data(), frame.size()}, {output.data(), output.size()}));
        EXPECT_EQ(std::vector<uint8_t>(expected, 0xAB), output) << "nothing decoded for " << expected;
    }
    const std::vector<uint8_t> streamed = codectest::StreamedZstdFrame(input);
    std::vector<uint8_t> output(input.size());
    EXPECT_EQ(-1, kvor::KvorZstdContentSize({streamed.data(), streamed.size()}));
    EXPECT_FALSE(kvor::KvorZstdDecompressExact({streamed.data(), streamed.size()}, {output.data(), output.size()}));
    const std::vector<uint8_t> junk = Ramp(64);
    EXPECT_FALSE(kvor::KvorZstdDecompressExact({junk.data(), junk.size()}, {output.data(), output.size()}));
    // A truncated frame declares the right size but cannot deliver it.
    std::vector<uint8_t> cut(frame.begin(), frame.end() - 3);
    EXPECT_FALSE(kvor::KvorZstdDecompressExact({cut.data(), cut.size()}, {output.data(), output.size()}));
}
