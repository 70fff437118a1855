/*
 * Drives the HTJ2K chunk encoder and decoder from float pixels to payload and back, and checks
 * sizes, header bytes, pixels and result codes. The helpers build a synthetic tile, encode it and
 * decode into a buffer pre-filled with 0xCD, so a test can tell a refused payload from a
 * half-written output. Many tests then edit single bytes, counting on a 56-byte payload header
 * followed directly by the JPEG 2000 codestream. Two tests look at the codestream from outside the
 * normal path: one rewrites its tile-parts, the other has OpenJPEG decode it. The last two work as
 * a pair, where a parent runs the child test in separate processes and compares the results.
 */
#include "codec/kvor_htj2k.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "codec/kvor_half.h"
#include "codec/kvor_htj2k_mapping.h"
#include "codec/kvor_htj2k_packets.h"
#include "tests/codec/codec_test_tiles.h"
#include "tests/codec/simd_switch.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

// The C library's name for a failed assertion (assert.h hides it under NDEBUG).
extern "C" [[noreturn]] void __assert_fail(const char* assertion, const char* file, unsigned int line,
                                           const char* function);

namespace {

using codectest::LargestRelativeError;
using codectest::SampleAt;
using codectest::Tile;

// Smooth ramps with a sine ripple on top. The shift moves only the ripple's phase, which gives the
// P frame test two similar but unequal pictures. Channel c is scaled by 1 + 0.25c, so channel 3 is
// 1.75 times channel 0 and the colour transform has real differences to code.
Tile MakeTile(uint32_t width, uint32_t height, uint16_t channels, uint16_t sampleType, float shift = 0.0f) {
    return codectest::MakeTile(width, height, channels, sampleType, [shift](float x, float y, uint16_t channel) {
        return (0.02f + 1.5f * x * x + 0.3f * y + 0.05f * std::sin(30.0f * (x + y) + shift)) *
               (1.0f + 0.25f * static_cast<float>(channel));
    });
}

// The 5 levels are a request: small tiles get fewer. The knee of 0.01 is repeated by hand in
// OpenJpegDecodesOurCodestreams, which rebuilds the same curve, so the two values have to change
// together.
KvorHtj2kSettings Settings(uint8_t quality = 92, uint8_t ycocg = 1) {
    KvorHtj2kSettings settings;
    settings.quality = quality;
    settings.knee = 0.01f;
    settings.levels = 5;
    settings.ycocg = ycocg;
    return settings;
}

// Set stats->reconstruction before the call if the encoder's own reconstruction is wanted. The
// payload is returned even when encoding fails.
std::vector<uint8_t> Encode(const Tile& tile, const KvorHtj2kSettings& settings, KvorHtj2kStats* stats = nullptr) {
    std::vector<uint8_t> payload;
    // EXPECT and not ASSERT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_EQ(0, encodeHtj2kChunk(tile.bytes.data(), tile.bytes.size(), payload, tile.width, tile.height, tile.channels,
                                  tile.sampleType, settings, stats));
    return payload;
}

// Returns the decoder's result code unchecked, so that refusals can be tested too.
int Decode(const std::vector<uint8_t>& payload, const Tile& tile, std::vector<uint8_t>& out, uint8_t mip = 0,
           const uint8_t* reference = nullptr) {
    // Each side is halved per mip but stays at least 1. A 128 x 64 tile at mip 2 gives 32 x 16,
    // and a 4 x 4 tile at mip 3 gives 1 x 1.
    const std::size_t w = std::max(1u, tile.width >> mip), h = std::max(1u, tile.height >> mip);
    // Sample type 1 takes 2 bytes per sample, the others 4. The 0xCD fill is what the tests look
    // for when they check that a refused decode wrote nothing.
    out.assign(w * h * tile.channels * (tile.sampleType == 1 ? 2 : 4), 0xCD);
    return decodeHtj2kChunk(payload.data(), payload.size(), out.data(), out.size(), tile.width, tile.height,
                            tile.channels, tile.sampleType, mip, reference);
}

// Copies with memcpy because header fields such as the length at offset 22 are not 4-byte aligned.
// The value is read in the host's byte order.
uint32_t U32At(const std::vector<uint8_t>& bytes, std::size_t at) {
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return v;
}

}  // namespace

// Every channel count and sample type, with and without the colour
// transform, decodes close to its input; the encoder's reconstruction is
// exactly what the decoder gives.
TEST(KvorHtj2k, RoundTripsAndReconstructsAsTheDecoder) {
    for (uint16_t sampleType : {1, 2}) {
        for (uint16_t channels : {1, 2, 3, 4}) {
            for (uint8_t ycocg : {0, 1}) {
                const Tile tile = MakeTile(40, 24, channels, sampleType);
                std::vector<uint8_t> reconstruction;
                KvorHtj2kStats stats;
                // The encoder writes through this pointer, so the vector has to outlive the Encode
                // call.
                stats.reconstruction = &reconstruction;
                const std::vector<uint8_t> payload = Encode(tile, Settings(95, ycocg), &stats);
                std::vector<uint8_t> decoded;
                ASSERT_EQ(0, Decode(payload, tile, decoded));
                EXPECT_LT(LargestRelativeError(tile, decoded), 0.05) << sampleType << channels << int(ycocg);
                // Exact equality, unlike the 5 % limit against the input: an encoder that predicts
                // from its reconstruction would drift away from the decoder on any difference.
                EXPECT_EQ(reconstruction, decoded) << sampleType << channels << int(ycocg);
                EXPECT_EQ(static_cast<int32_t>(payload.size()), stats.payload_bytes[0]);
            }
        }
    }
}

// Levels follow the tile's size; a level beyond them is refused.
TEST(KvorHtj2k, LevelsAndMipCounts) {
    struct Case {
        uint32_t side;
        uint8_t levels;
    };
    // From side 64 to 128 the count goes from 4 to 5. At side 256 it stays at 5, the number
    // Settings asks for.
    for (const Case& c : {Case{4, 0}, Case{64, 4}, Case{128, 5}, Case{256, 5}}) {
        const Tile tile = MakeTile(c.side, c.side, 3, 1);
        KvorHtj2kStats stats;
        const std::vector<uint8_t> payload = Encode(tile, Settings(), &stats);
        EXPECT_EQ(c.levels, payload[8]) << c.side;
        EXPECT_EQ(c.levels, htj2kPayloadLevels(payload.data(), payload.size()));
        const uint32_t length = U32At(payload, 22);
        // The 56-byte header ends with seven 4-byte mip counts: they start at offset 28, and 28 +
        // 7 x 4 = 56.
        EXPECT_EQ(payload.size(), 56u + length);
        for (int m = 0; m < 7; ++m) {
            // One tile-part: every level reads the whole codestream.
            EXPECT_EQ(length, U32At(payload, 28 + 4 * m)) << c.side << " mip " << m;
            EXPECT_EQ(static_cast<int32_t>(payload.size()), stats.payload_bytes[m]);
        }
        EXPECT_EQ(0u, htj2kPartialWord(stats));
        std::vector<uint8_t> out;
        // For side 4 this asks for mip 1 of a payload with 0 levels; for side 256 it asks for mip
        // 6 of one with 5.
        EXPECT_EQ(-6, Decode(payload, tile, out, static_cast<uint8_t>(c.levels + 1))) << c.side;
    }
}

// Reduced resolution: half and quarter size pictures of the same content.
TEST(KvorHtj2k, DecodesAtReducedResolution) {
    const Tile tile = MakeTile(128, 64, 3, 2);
    const std::vector<uint8_t> payload = Encode(tile, Settings());
    for (uint8_t mip : {1, 2}) {
        std::vector<uint8_t> out;
        ASSERT_EQ(0, Decode(payload, tile, out, mip)) << int(mip);
        const uint32_t w = 128 >> mip, h = 64 >> mip;
        ASSERT_EQ(w * h * 3 * 4, out.size());
        for (uint32_t y = 0; y < h; y += 5) {
            for (uint32_t x = 0; x < w; x += 5) {
                // Index of the full-size sample at the top left of the block that the reduced
                // pixel covers. At mip 2, pixel (5, 5) maps to row 20, column 20, so the index is
                // (20 x 128 + 20) x 3.
                const std::size_t full = (static_cast<std::size_t>(y << mip) * 128 + (x << mip)) * 3;
                const float expected = SampleAt(tile.bytes, full, 2);
                // The tolerance is wide because a reduced pixel is a filtered value of its
                // neighbourhood, not a copy of one sample.
                EXPECT_NEAR(expected, SampleAt(out, (static_cast<std::size_t>(y) * w + x) * 3, 2),
                            0.15f * expected + 0.02f);
            }
        }
    }
    // With a single tile-part even mip 2 names the whole codestream as its prefix, so losing one
    // byte at the end is enough for a refusal.
    std::vector<uint8_t> cut(payload.begin(), payload.end() - 1), out;
    EXPECT_EQ(-6, Decode(cut, tile, out, 2));
}

// A P frame codes its difference from a reference; it cannot show without it.
TEST(KvorHtj2k, PredictedFrames) {
    const Tile reference = MakeTile(64, 32, 3, 1);
    const Tile current = MakeTile(64, 32, 3, 1, 0.3f);
    KvorHtj2kSettings settings = Settings();
    // Only a pointer is stored, so the reference tile has to stay alive for as long as these
    // settings are used.
    settings.reference = reference.bytes.data();
    KvorHtj2kStats stats;
    std::vector<uint8_t> reconstruction;
    stats.reconstruction = &reconstruction;
    const std::vector<uint8_t> payload = Encode(current, settings, &stats);
    EXPECT_EQ(0, stats.residual_all_zero);
    // Bit 0 of header byte 26 marks a P frame; the fade's low code sits in the bits above it.
    EXPECT_EQ(1, payload[26] & 1);
    std::vector<uint8_t> out;
    // Code -11 sets a lacking reference apart from a damaged payload, which gives -6. The output
    // keeps its fill.
    EXPECT_EQ(-11, Decode(payload, current, out));
    EXPECT_EQ(std::vector<uint8_t>(out.size(), 0xCD), out);
    ASSERT_EQ(0, Decode(payload, current, out, 0, reference.bytes.data()));
    EXPECT_EQ(reconstruction, out);
    EXPECT_LT(LargestRelativeError(current, out), 0.05);

    // Coding the reference against itself leaves nothing to code, and the encoder reports that
    // through residual_all_zero.
    KvorHtj2kStats same;
    Encode(reference, settings, &same);
    EXPECT_EQ(1, same.residual_all_zero);
}

// The fade codes travel in a version 2 header and decode as they were coded.
TEST(KvorHtj2k, FadedCurveTravelsInTheHeader) {
    const Tile tile = MakeTile(32, 32, 3, 2);
    KvorHtj2kSettings settings = Settings();
    settings.knee = 0.084f;
    settings.fade_lo = 0.5f;
    settings.fade_hi = 10.0f;
    KvorHtj2kStats stats;
    std::vector<uint8_t> reconstruction;
    stats.reconstruction = &reconstruction;
    const std::vector<uint8_t> payload = Encode(tile, settings, &stats);
    // Byte 4 holds the header version.
    EXPECT_EQ(2, payload[4]);
    // 0.5 x 6.095238 = 3.05 rounds to code 3, stored shifted left by one to leave bit 0 for the P
    // frame flag. The high code takes all of byte 27: 10 x 6.095238 = 60.95 rounds to 61.
    EXPECT_EQ(3 << 1, payload[26]);  // lround(0.5 x 6.095238)
    EXPECT_EQ(61, payload[27]);
    std::vector<uint8_t> out;
    ASSERT_EQ(0, Decode(payload, tile, out));
    EXPECT_EQ(reconstruction, out);

    std::vector<uint8_t> fadeOff = payload;
    fadeOff[27] = 2;  // high code below the low code: the fade cannot come out on
    EXPECT_EQ(-6, Decode(fadeOff, tile, out));
}

// Each kind of bad argument gives the same code, -10: a side that is too small or too large, 0 or
// 5 channels, an unknown sample type, or a byte count that does not match the dimensions.
TEST(KvorHtj2k, EncoderRefusesBadArguments) {
    const Tile tile = MakeTile(8, 8, 3, 1);
    struct Case {
        uint32_t width, height;
        uint16_t channels, sampleType;
        std::size_t size;
    };
    const std::size_t full = tile.bytes.size();
    // The last case alone keeps valid dimensions and fails on size: 8 x 8 x 3 samples of 2 bytes
    // need 384 bytes and it passes 383.
    for (const Case& c : {Case{3, 8, 3, 1, full}, Case{65536, 8, 3, 1, full}, Case{8, 8, 0, 1, full},
                          Case{8, 8, 5, 1, full}, Case{8, 8, 3, 4, full}, Case{8, 8, 3, 1, full - 1}}) {
        std::vector<uint8_t> payload;
        EXPECT_EQ(-10, encodeHtj2kChunk(tile.bytes.data(), c.size, payload, c.width, c.height, c.channels, c.sampleType,
                                        Settings(), nullptr))
            << c.width;
    }
}

// Damaged headers are refused before the output is touched.
TEST(KvorHtj2k, DecoderRefusesBadHeaders) {
    const Tile tile = MakeTile(32, 16, 3, 1);
    const std::vector<uint8_t> good = Encode(tile, Settings());
    // Works on a fresh copy of the good payload, so each case carries one edit and its result can
    // be tied to that edit.
    auto edited = [&](std::size_t at, uint8_t value) {
        std::vector<uint8_t> changed = good;
        changed[at] = value;
        return changed;
    };
    auto withU32 = [&](std::size_t at, uint32_t value) {
        std::vector<uint8_t> changed = good;
        std::memcpy(changed.data() + at, &value, 4);
        return changed;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> payload;
        int result;
    };
    // Offsets used here: 4 version, 5 channels, 6 sample type, 8 levels, 10 width, 14 knee, 18
    // base step, 22 codestream length, 26 flags. The mip counts start at 28, so 32 is mip 1 and 52
    // is mip 6. 0x3F800000 is the bit pattern of 1.0f. The last case is a well-formed header and
    // so gives -11 instead of -6.
    const Case cases[] = {
        {"version 3", edited(4, 3), -6},
        {"magic", edited(1, 'X'), -6},
        {"channels", edited(5, 4), -6},
        {"sample type", edited(6, 2), -6},
        {"width", edited(10, 33), -6},
        {"levels 7", edited(8, 7), -6},
        {"knee 0", withU32(14, 0), -6},
        {"base step 1", withU32(18, 0x3F800000u), -6},
        {"codestream length", withU32(22, U32At(good, 22) + 1), -6},
        {"mip 1 count above mip 0", withU32(32, U32At(good, 22) + 1), -6},
        {"mip count below 64", withU32(52, 10), -6},
        {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 56), -6},
        {"truncated codestream", std::vector<uint8_t>(good.begin(), good.end() - 1), -6},
        {"P frame without reference", edited(26, 1), -11},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out;
        EXPECT_EQ(c.result, Decode(c.payload, tile, out)) << c.name;
        EXPECT_EQ(std::vector<uint8_t>(out.size(), 0xCD), out) << c.name;
    }
    // The tile needs 32 x 16 x 3 x 2 = 3072 bytes and the buffer has 3071, which gives -9. The
    // second call passes the same short buffer with sample type 7 and gets -10, so a bad argument
    // takes precedence over the size.
    std::vector<uint8_t> out(32 * 16 * 3 * 2 - 1);
    EXPECT_EQ(-9, decodeHtj2kChunk(good.data(), good.size(), out.data(), out.size(), 32, 16, 3, 1, 0, nullptr));
    EXPECT_EQ(-10, decodeHtj2kChunk(good.data(), good.size(), out.data(), out.size(), 32, 16, 3, 7, 0, nullptr));
}

// A codestream whose own header disagrees with the payload's, or is damaged,
// is refused (and reported under KVOR_TRACE); one thread decodes tiles of
// different sizes in a row.
TEST(KvorHtj2k, DamagedCodestreamsAndTrace) {
    const Tile small = MakeTile(16, 16, 3, 1);
    const Tile large = MakeTile(48, 32, 3, 1);
    const std::vector<uint8_t> smallPayload = Encode(small, Settings());
    const std::vector<uint8_t> largePayload = Encode(large, Settings());
    std::vector<uint8_t> out;
    // Large, small, large: whatever the thread keeps between decodes has to cope with a size going
    // down and up again.
    ASSERT_EQ(0, Decode(largePayload, large, out));
    ASSERT_EQ(0, Decode(smallPayload, small, out));
    ASSERT_EQ(0, Decode(largePayload, large, out));

    // The codestream's extent says 48 x 32 while the header says 16 x 16.
    std::vector<uint8_t> swapped(smallPayload.begin(), smallPayload.begin() + 56);
    swapped.insert(swapped.end(), largePayload.begin() + 56, largePayload.end());
    const uint32_t length = static_cast<uint32_t>(largePayload.size() - 56);
    // Rewrites the codestream length and all seven mip counts to match the longer codestream.
    // Without this the length check would refuse the payload and the extent would not be compared
    // at all.
    for (std::size_t at : {22u, 28u, 32u, 36u, 40u, 44u, 48u, 52u}) std::memcpy(swapped.data() + at, &length, 4);
    EXPECT_EQ(-6, Decode(swapped, small, out));

    // Coding styles ours never writes are refused before the library sizes
    // its buffers for them or parses packets it does not expect.
    std::size_t cod = 56;
    while (cod + 14 < smallPayload.size() && !(smallPayload[cod] == 0xFF && smallPayload[cod + 1] == 0x52)) ++cod;
    // Stops here if the scan for the COD marker (FF 52) ran to the end, since the edits below
    // would then hit unrelated bytes.
    ASSERT_LT(cod + 14, smallPayload.size());
    struct Style {
        const char* name;
        std::size_t at;
        uint8_t value;
    };
    // Offsets count from the first marker byte: 5 is the progression order, 7 the low byte of the
    // big-endian layer count, 9 the decomposition count and 12 the code-block style. Writing 0x53
    // at offset 1 turns the COD marker into COC, the per-component form.
    for (const Style& style : {Style{"40 decompositions", 9, 40}, Style{"two layers", 7, 2}, Style{"LRCP order", 5, 0},
                               Style{"not HT code-blocks", 12, 0}, Style{"a component override marker", 1, 0x53}}) {
        std::vector<uint8_t> changed = smallPayload;
        changed[cod + style.at] = style.value;
        EXPECT_EQ(-6, Decode(changed, small, out)) << style.name;
    }

    // Looks for the QCD marker (FF 5C). Its segment length is at +2 and +3, the style byte at +4
    // and the first band's entry at +5.
    std::size_t qcd = 56;
    while (qcd + 6 < smallPayload.size() && !(smallPayload[qcd] == 0xFF && smallPayload[qcd + 1] == 0x5C)) ++qcd;
    std::vector<uint8_t> wideBands = smallPayload;
    // The exponent fills the upper five bits of the entry, hence the shift by 3; 31 is the largest
    // value it can hold.
    wideBands[qcd + 5] = 31 << 3;  // a band of 31 + guard bits - 1 magnitude bits
    EXPECT_EQ(-6, Decode(wideBands, small, out));
    std::vector<uint8_t> longQuantisation = smallPayload;  // the library overflowed its table on this
    // Low byte of the segment length: the segment now claims 127 bytes and would run into the
    // markers that follow.
    longQuantisation[qcd + 3] = 0x7F;
    EXPECT_EQ(-6, Decode(longQuantisation, small, out));

    // A tile-part numbered out of order, or bytes after the last tile-part:
    // not what our encoder writes (fuzzing found such a codestream on which
    // the library looped for ever).
    std::size_t sot = 56;
    while (sot + 12 < smallPayload.size() && !(smallPayload[sot] == 0xFF && smallPayload[sot + 1] == 0x90)) ++sot;
    std::vector<uint8_t> misnumbered = smallPayload;
    // Byte 10 of the SOT segment is the tile-part index, which has to be 0 for the first part.
    misnumbered[sot + 10] = 7;
    EXPECT_EQ(-6, Decode(misnumbered, small, out));
    std::vector<uint8_t> trailing = smallPayload;
    // The tile-part's own length is left as it was, so these four bytes belong to no tile-part.
    // The header lengths are raised below so that the refusal comes from the stray bytes and not
    // from a length mismatch.
    trailing.insert(trailing.end() - 2, {0x12, 0x34, 0x56, 0x78});  // before the EOC marker
    const uint32_t longer = static_cast<uint32_t>(trailing.size() - 56);
    for (std::size_t at : {22u, 28u, 32u, 36u, 40u, 44u, 48u, 52u}) std::memcpy(trailing.data() + at, &longer, 4);
    EXPECT_EQ(-6, Decode(trailing, small, out));

    // The library's own refusal of a damaged main header: Rsiz without its HTJ2K bit.
    std::vector<uint8_t> damaged = smallPayload;
    // The codestream opens with SOC, the SIZ marker and its length, 2 bytes each, so offset 6 is
    // the high byte of Rsiz. The HTJ2K bit is bit 14, which lies in that byte.
    damaged[56 + 6] = 0x00;
    setenv("KVOR_TRACE", "1", 1);
    testing::internal::CaptureStderr();
    EXPECT_EQ(-6, Decode(damaged, small, out));
    const std::string traced = testing::internal::GetCapturedStderr();
    unsetenv("KVOR_TRACE");
    EXPECT_NE(std::string::npos, traced.find("[openjph] error")) << traced;
    // The same refusal without KVOR_TRACE has to be silent. This also needs the variable to be
    // looked up again after unsetenv; a value cached from the first decode would still print.
    testing::internal::CaptureStderr();
    EXPECT_EQ(-6, Decode(damaged, small, out));
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
    // A good payload still decodes on this thread after the whole series of refusals.
    ASSERT_EQ(0, Decode(smallPayload, small, out));
}

// A payload found by fuzzing: its packet header tripped an assertion inside
// Debian's OpenJPH, which ended the process. The decoder refuses it; an
// assertion outside a decode still ends the process as it always did.
TEST(KvorHtj2k, LibraryAssertionsRefuseTheChunk) {
    const std::vector<uint8_t> hostile = {
        0x4B, 0x48, 0x54, 0x4A, 0x01, 0x01, 0x01, 0x5C, 0x01, 0x00, 0x10, 0x00, 0x08, 0x00, 0x6F, 0x12, 0x03, 0x3B,
        0x26, 0xA0, 0x89, 0x3C, 0x3A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x3A, 0x01, 0x00, 0x00, 0x3A, 0x01, 0x00, 0x00,
        0x3A, 0x01, 0x00, 0x00, 0x3A, 0x01, 0x00, 0x00, 0x3A, 0x01, 0x00, 0x00, 0x3A, 0x01, 0x00, 0x00, 0x3A, 0x01,
        0x00, 0x00, 0xFF, 0x4F, 0xFF, 0x51, 0x00, 0x29, 0x40, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x08,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x8F, 0x01, 0x01, 0xFF, 0x50, 0x00, 0x08, 0x00, 0x02, 0x00,
        0x00, 0x00, 0x0B, 0xFF, 0x52, 0x00, 0x0C, 0x00, 0x02, 0x00, 0x01, 0x00, 0x01, 0x04, 0x04, 0x40, 0x01, 0xFF,
        0x5C, 0x00, 0x07, 0x20, 0x90, 0x90, 0x90, 0x98, 0xFF, 0x64, 0x00, 0x16, 0x00, 0x01, 0x4F, 0x70, 0x65, 0x6E,
        0x4A, 0x50, 0x48, 0x20, 0x56, 0x65, 0x72, 0x20, 0x30, 0x2E, 0x39, 0x2E, 0x30, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x2E, 0xFF, 0x90, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00,
        0x00, 0xD2, 0x00, 0x01, 0xFF, 0x93, 0xC0, 0x00, 0x17, 0x5E, 0x34, 0x63, 0x05, 0x92, 0xE4, 0x4F, 0xB5, 0x66,
        0x76, 0xCA, 0x58, 0x56, 0xE8, 0x0A, 0xD0, 0x92, 0x55, 0x07, 0x40, 0xB6, 0x6A, 0x7E, 0xEC, 0xC8, 0x62, 0xA5,
        0x8E, 0x8E, 0x85, 0xE6, 0xAB, 0xCD, 0x96, 0x35, 0x3D, 0x02, 0xC9, 0x5C, 0x52, 0x20, 0x80, 0x19, 0x44, 0x20,
        0x03, 0x9C, 0x00, 0xC0, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0x2E, 0xFF, 0x90, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0xD2, 0x00, 0x01, 0xFF,
        0x93, 0xC0, 0x00, 0x17, 0x5E, 0x34, 0x63, 0x05, 0x92, 0xE4, 0x4F, 0xB5, 0x66, 0x76, 0xCA, 0x58, 0x56, 0xE8,
        0x0A, 0xD0, 0x92, 0x55, 0x07, 0x40, 0xB6, 0x17, 0x65, 0x00, 0x00, 0x5D, 0x44, 0x00, 0x00, 0xBA, 0xB0, 0x3A,
        0xEE, 0xC8, 0xA3, 0xD8, 0xC0, 0x2E, 0x5D, 0x2A, 0x5C, 0xD2, 0xE5, 0x53, 0x9A, 0x34, 0x13, 0x14, 0xA8, 0x16,
        0x2B, 0xB2, 0xCB, 0xDE, 0x0A, 0xAC, 0x74, 0xF1, 0x92, 0xC6, 0xC0, 0x84, 0x31, 0x8A, 0xCD, 0x35, 0x8C, 0xFE,
        0x03, 0x92, 0xBF, 0x5E, 0x71, 0x08, 0x0A, 0xA6, 0x10, 0x80, 0x31, 0xBD, 0x00, 0x78, 0xEE, 0xEA, 0x70, 0x70,
        0x81, 0xC0, 0x60, 0x70, 0x38, 0x14, 0xBA, 0x06, 0x86, 0x02, 0x7A, 0x06, 0xCF, 0x43, 0xB5, 0x10, 0x1C, 0xCC,
        0x8E, 0x30, 0xA3, 0xBA, 0xED, 0x20, 0x62, 0xA9, 0x6E, 0xD0, 0xA0, 0x2A, 0x80, 0x20, 0x27, 0x3C, 0x00, 0xF2,
        0x6E, 0xF7, 0xE1, 0x40, 0x80, 0x00, 0x07, 0x0E, 0x20, 0x40, 0x60, 0x40, 0xEC, 0x00, 0x0E, 0x78, 0x0F, 0xB4,
        0x40, 0xD0, 0xC4, 0x40, 0x18, 0x00, 0x4D, 0x36, 0xD6, 0x9F, 0x81, 0xE5, 0x20, 0x18, 0xF2, 0x51, 0x68, 0x91,
        0x70, 0x08, 0x00, 0x27, 0x3C, 0x00, 0xFF, 0xD9};
    // Decode passes this tile's size, channels and sample type along. They have to agree with the
    // payload's header, or the refusal would come from the header check before any packet is
    // parsed.
    const Tile tile = MakeTile(16, 8, 1, 1);
    std::vector<uint8_t> out;
    // Keeps whatever the refusal prints out of the test log. The text is fetched and dropped
    // below, because gtest allows one stderr capture at a time.
    testing::internal::CaptureStderr();
    EXPECT_EQ(-6, Decode(hostile, tile, out));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::vector<uint8_t>(out.size(), 0xCD), out);
    ASSERT_EQ(0, Decode(Encode(tile, Settings()), tile, out));  // the thread decodes on

    // The threadsafe style runs the statement in a newly started process, so state left by the
    // decodes above does not carry over.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Calls the handler directly, since assert() compiles to nothing under NDEBUG. The expected
    // text is the C library's usual message, so a replaced handler has to pass assertions outside
    // a decode through unchanged.
    EXPECT_DEATH(__assert_fail("1 == 2", "here.cpp", 7, "Check"), "here.cpp:7: Check: Assertion `1 == 2' failed");
}

// A payload whose codestream has one tile-part per resolution, as other
// encoders write it, decodes as ours does; a reduced read takes only the
// prefix its mip count names.
TEST(KvorHtj2k, DecodesPayloadsWithATilePartPerResolution) {
    const Tile tile = MakeTile(64, 64, 3, 1);
    const std::vector<uint8_t> payload = Encode(tile, Settings());
    const uint32_t levels = payload[8];
    ASSERT_EQ(4u, levels);
    const uint8_t* codestream = payload.data() + 56;
    const uint64_t length = payload.size() - 56;
    // Width, height and channels are filled in by hand, and the coding style is read from the
    // codestream. Both have to be in place before the packets are walked.
    kvor::Htj2kLayout layout;
    layout.width = 64;
    layout.height = 64;
    layout.channels = 3;
    ASSERT_TRUE(kvor::ReadHtj2kCodingStyle(codestream, length, layout));
    // Levels + 1 asks for every resolution, so ends gets five entries. ends[r] is where the
    // packets of resolution r stop, counted from the start of the codestream.
    layout.resolutions_needed = levels + 1;
    std::vector<uint64_t> ends;
    ASSERT_TRUE(kvor::CheckHtj2kPackets(codestream, length, layout, &ends));
    ASSERT_EQ(levels + 1, ends.size());

    const std::vector<uint64_t> tileParts = kvor::Htj2kTilePartOffsets(codestream, length);
    ASSERT_EQ(1u, tileParts.size());
    std::vector<uint8_t> split(codestream, codestream + tileParts[0]);  // the main header
    std::vector<uint64_t> partOffsets;
    uint64_t from = tileParts[0] + 14;  // after SOT and SOD
    for (uint32_t r = 0; r <= levels; ++r) {
        partOffsets.push_back(split.size());
        // Psot counts from the first byte of the SOT marker, so it is the 14 bytes of SOT and SOD
        // plus the packet bytes of this resolution. It is stored big-endian, unlike the payload
        // header's fields.
        const uint32_t psot = static_cast<uint32_t>(14 + ends[r] - from);
        const uint8_t sot[14] = {0xFF,
                                 0x90,
                                 0,
                                 10,
                                 0,
                                 0,
                                 static_cast<uint8_t>(psot >> 24),
                                 static_cast<uint8_t>(psot >> 16),
                                 static_cast<uint8_t>(psot >> 8),
                                 static_cast<uint8_t>(psot),
                                 static_cast<uint8_t>(r),
                                 static_cast<uint8_t>(levels + 1),
                                 0xFF,
                                 0x93};
        split.insert(split.end(), sot, sot + 14);
        split.insert(split.end(), codestream + from, codestream + ends[r]);
        from = ends[r];
    }
    // FF D9 is the EOC marker that closes the codestream.
    split.push_back(0xFF);
    split.push_back(0xD9);

    std::vector<uint8_t> rewritten(payload.begin(), payload.begin() + 56);
    const uint32_t total = static_cast<uint32_t>(split.size());
    std::memcpy(rewritten.data() + 22, &total, 4);
    for (uint32_t m = 0; m < 7; ++m) {
        // A mip's prefix ends where the first resolution it does not need begins. With 4 levels,
        // mip 1 ends at partOffsets[4] and mip 2 at partOffsets[3]; mips 4 to 6 share
        // partOffsets[1]. Mip 0 would index entry 5 of 5, so it takes the total, which also covers
        // the EOC marker.
        const uint32_t count = m == 0 ? total : static_cast<uint32_t>(partOffsets[levels - std::min(levels, m) + 1]);
        std::memcpy(rewritten.data() + 28 + 4 * m, &count, 4);
    }
    rewritten.insert(rewritten.end(), split.begin(), split.end());

    for (uint8_t mip : {0, 1, 2}) {
        std::vector<uint8_t> ours, theirs;
        ASSERT_EQ(0, Decode(payload, tile, ours, mip)) << int(mip);
        const uint32_t count = U32At(rewritten, 28 + 4 * mip);
        const std::vector<uint8_t> prefix(rewritten.begin(), rewritten.begin() + 56 + count);
        // Makes sure that the reduced reads really get a shorter payload; otherwise they would
        // prove nothing about prefixes.
        EXPECT_EQ(mip == 0, prefix.size() == rewritten.size());
        ASSERT_EQ(0, Decode(prefix, tile, theirs, mip)) << int(mip);
        EXPECT_EQ(ours, theirs) << int(mip);
    }
}

// OpenJPEG's own HT decoder reads our codestreams (header stripped, as .j2c)
// to the integer planes we coded.
TEST(KvorHtj2k, OpenJpegDecodesOurCodestreams) {
    testsupport::TempDir folder;
    for (uint16_t channels : {1, 3, 4}) {
        const Tile tile = MakeTile(96, 40, channels, 1);
        // Quality 90 has to match the Htj2kBaseStep(90) below, or the expected planes would be
        // quantised with another step.
        const KvorHtj2kSettings settings = Settings(90, 1);
        const std::vector<uint8_t> payload = Encode(tile, settings);
        const std::string j2c = (folder / ("tile" + std::to_string(channels) + ".j2c")).string();
        const std::string raw = (folder / ("tile" + std::to_string(channels) + ".rawl")).string();
        {
            // The inner scope closes the file, so all bytes are on disk before the other program
            // opens it.
            std::ofstream out(j2c, std::ios::binary);
            out.write(reinterpret_cast<const char*>(payload.data() + 56),
                      static_cast<std::streamsize>(payload.size() - 56));
        }
        // Needs opj_decompress on the search path. The .rawl extension selects raw little-endian
        // samples.
        ASSERT_EQ(0, testsupport::RunProgram({"opj_decompress", "-i", j2c, "-o", raw})) << channels;
        std::ifstream in(raw, std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t pixels = 96 * 40;
        // Two bytes per sample, one whole plane after another, which is the same order as
        // MapSamplesToPlanes uses.
        ASSERT_EQ(pixels * channels * 2, bytes.size());

        std::vector<int32_t> planes(pixels * channels);
        // The colour transform needs three colour channels, so the single-channel tile is mapped
        // without it although Settings asks for it.
        const kvor::Htj2kPlaneShape shape{96, 40, channels, 1, channels >= 3};
        kvor::MapSamplesToPlanes(tile.bytes.data(), shape, kvor::BuildToneCurve(0.01f, 0, 0), kvor::Htj2kBaseStep(90),
                                 planes.data());
        for (std::size_t i = 0; i < planes.size(); ++i) {
            int16_t theirs;
            std::memcpy(&theirs, bytes.data() + i * 2, 2);
            // Compares the integers before dequantisation, so no tolerance is needed: any
            // difference is a fault in the coding and not rounding.
            ASSERT_EQ(planes[i], theirs) << "channels " << channels << " sample " << i;
        }
    }
}

// Decoding in a child process, for the comparison of the vector paths.
TEST(KvorHtj2kChild, DecodeForTheParent) {
    // The path is empty in an ordinary run, and the test then skips itself.
    const std::string path = codectest::ChildDecodeOutput();
    if (path.empty()) SKIP_BY_DESIGN() << "runs only as the child of DecodesIdenticallyWithAndWithoutVectorPaths";
    std::vector<uint8_t> all;
    for (uint16_t channels : {3, 4}) {
        const Tile tile = MakeTile(44, 20, channels, 1);
        std::vector<uint8_t> decoded;
        // The child encodes as well, so a difference between the encoder's vector and scalar paths
        // would show up in the comparison too.
        ASSERT_EQ(0, Decode(Encode(tile, Settings(80, 1)), tile, decoded));
        all.insert(all.end(), decoded.begin(), decoded.end());
    }
    codectest::WriteBytes(path, all);
}

// Uses two child processes because the vector switch is read once per process and cannot be
// flipped between two decodes here. The name passed along has to match the child test's suite and
// name exactly.
TEST(KvorHtj2k, DecodesIdenticallyWithAndWithoutVectorPaths) {
    const std::vector<uint8_t> vector = codectest::DecodeInChild("KvorHtj2kChild.DecodeForTheParent", false);
    const std::vector<uint8_t> scalar = codectest::DecodeInChild("KvorHtj2kChild.DecodeForTheParent", true);
    // Two empty results would compare equal, so this rules out a pass in which the child decoded
    // nothing.
    ASSERT_FALSE(vector.empty());
    EXPECT_EQ(vector, scalar);
}
