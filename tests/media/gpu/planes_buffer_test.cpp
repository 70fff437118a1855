// The one reader of planes buffers and the per-frame decision that makes them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "media/gpu/gpu_yuv_frame_verdict.h"
#include "media/gpu/plane_layout.h"

namespace {

PlaneLayout Header(uint32_t w, uint32_t h, uint8_t planes, uint8_t sx, uint8_t sy, uint8_t depth, uint8_t shift) {
    PlaneLayout header;
    header.width = w;
    header.height = h;
    header.plane_count = planes;
    header.chroma_shift_x = sx;
    header.chroma_shift_y = sy;
    header.bit_depth = depth;
    // Samples deeper than 8 bits take a whole 16-bit word; `shift` says how far they sit above its
    // lowest bit.
    header.bytes_per_sample = depth > 8 ? 2 : 1;
    header.shift = shift;
    return header;
}

// Makes a zeroed picture behind a finished header, stamped with the producer's token. The header
// is a copy, so the caller's layout keeps its own offsets and token.
std::vector<uint8_t> Buffer(PlaneLayout header, uint64_t token = 7) {
    header.producer_value = token;
    // Must run before the copy below, because it fills in the offsets and strides that the reader
    // later checks. A refused layout gives 0 and so an empty vector, which the size test keeps
    // from being written to.
    const uint32_t total = header.ComputeOffsets();
    std::vector<uint8_t> bytes(total, 0);
    if (total >= sizeof(header)) std::memcpy(bytes.data(), &header, sizeof(header));
    return bytes;
}

TEST(PlanesBuffer, LayoutsAndTheirChecks) {
    PlaneLayout hd = Header(1920, 1080, 3, 1, 1, 8, 0);
    EXPECT_EQ(hd.ComputeOffsets(), 3110528u);
    EXPECT_EQ(hd.offsets[1], 2073664u);
    EXPECT_EQ(hd.offsets[2], 2592064u);
    // The interleaved chroma row holds 960 pairs of 2-byte samples, 3840 bytes, as long as a luma
    // row but with half as many rows.
    PlaneLayout p010 = Header(1920, 1080, 2, 1, 1, 10, 6);
    EXPECT_EQ(p010.ComputeOffsets(), 64u + 3840 * 1080 + 3840 * 540 + 64);
    EXPECT_EQ(p010.strides[1], 3840u);

    struct Case {
        PlaneLayout header;
        bool valid;
    };
    PlaneLayout alpha = Header(16, 8, 3, 0, 0, 8, 0);
    // Set before the table copies `alpha`, so that Validate sees the flag. Validate accepts such a
    // header while ParsePlanesBuffer refuses it: the two answers differ on purpose.
    alpha.flag = 1;
    const Case cases[] = {
        {Header(1921, 1080, 3, 1, 1, 8, 0), false},                                          // odd width under 4:2:0
        {Header(16, 8, 3, 0, 0, 12, 4), true},      {Header(16, 8, 3, 0, 0, 12, 5), false},  // 17 bits in a 16-bit word
        {Header(16, 8, 3, 0, 1, 8, 0), false},                      // vertical-only subsampling
        {Header(16, 8, 4, 1, 1, 8, 0), false},      {alpha, true},  // valid, but never read
    };
    for (const Case& c : cases) EXPECT_EQ(c.header.Validate(), c.valid) << c.header.width << " " << int(c.header.shift);

    std::vector<uint8_t> bytes = Buffer(Header(16, 8, 2, 1, 1, 8, 0));
    PlaneLayout read;
    EXPECT_TRUE(ParsePlanesBuffer(bytes.data(), bytes.size(), read));
    EXPECT_EQ(read.producer_value, 7u);
    EXPECT_FALSE(ParsePlanesBuffer(bytes.data(), bytes.size() - 1, read));
    const std::vector<uint8_t> alpha_bytes = Buffer(alpha);
    EXPECT_FALSE(ParsePlanesBuffer(alpha_bytes.data(), alpha_bytes.size(), read));
    // A stride the layout does not give is refused, though the size fits.
    std::vector<uint8_t> moved = bytes;
    // Interleaved chroma of a 16-wide picture needs a stride of 16. `moved` was copied before the
    // resize below, so it still has exactly its 320 bytes and only the stride can fail.
    reinterpret_cast<PlaneLayout*>(moved.data())->strides[1] = 8;
    EXPECT_FALSE(ParsePlanesBuffer(moved.data(), moved.size(), read));
    // The same bytes inside a longer (recycled) vector are found.
    bytes.resize(bytes.size() + 100);
    // Here 420 bytes are held and 320 reported: the size comes from the header, not from the
    // vector. A header that fails its checks gives 0.
    EXPECT_EQ(GpuYuvBufferSize(bytes.data(), bytes.size()), bytes.size() - 100);
    EXPECT_EQ(GpuYuvBufferSize(moved.data(), moved.size()), 0u);
}

TEST(GpuYuvFrameVerdict, AFilmIsArmedByItsFirstFrameAndThenTravelsAsPlanes) {
    GpuYuvChooser chooser;
    std::vector<uint8_t> rgb(16 * 8 * 3, 0);
    // An RGB frame arms the chooser: the call leaves it wanting planes and holding a nonzero
    // token, though this frame itself still goes as RGB.
    GpuYuvFrameVerdict first = EvaluateGpuYuvFrame(chooser, true, false, rgb.data(), rgb.size(), 16, 8, false);
    EXPECT_FALSE(first.planes);
    EXPECT_EQ(first.record, 2);
    EXPECT_EQ(first.reason, "not armed yet");
    ASSERT_TRUE(chooser.yuv_wanted);
    ASSERT_NE(chooser.token, 0u);

    // Must carry the token handed out above; that match is what ties the planes to this film's
    // decoder. Ten-bit samples make the verdict `deep`.
    std::vector<uint8_t> planes = Buffer(Header(16, 8, 3, 1, 1, 10, 0), chooser.token);
    GpuYuvFrameVerdict next = EvaluateGpuYuvFrame(chooser, true, false, planes.data(), planes.size(), 16, 8, false);
    EXPECT_TRUE(next.planes);
    EXPECT_TRUE(next.deep);
    EXPECT_EQ(next.record, 1);

    // Another decoder's buffer, or another size, is an RGB frame with the decoder's reason.
    std::vector<uint8_t> foreign = Buffer(Header(16, 8, 3, 1, 1, 8, 0), chooser.token + 1);
    // The refusal code is what the decoder left behind; the verdict turns it into the text checked
    // below.
    chooser.refusal = 2;
    GpuYuvFrameVerdict other = EvaluateGpuYuvFrame(chooser, true, false, foreign.data(), foreign.size(), 16, 8, false);
    EXPECT_FALSE(other.planes);
    EXPECT_EQ(other.reason, "the source has alpha");
    // The third argument outranks the refusal, which is still 2 here, so the reason changes
    // although the chooser was not touched.
    EXPECT_EQ(EvaluateGpuYuvFrame(chooser, true, true, rgb.data(), rgb.size(), 16, 8, false).reason,
              "libjpeg-turbo decodes this film straight to RGB");

    // Planes still coming after the feature went off wake the loop to drop them.
    GpuYuvFrameVerdict late = EvaluateGpuYuvFrame(chooser, false, false, planes.data(), planes.size(), 16, 8, false);
    // These planes still carry the right token, so they are recognised as planes even with the
    // feature off.
    EXPECT_TRUE(late.planes);
    EXPECT_TRUE(late.wake);
    EXPECT_FALSE(chooser.yuv_wanted);
    EXPECT_EQ(EvaluateGpuYuvFrame(chooser, false, false, rgb.data(), rgb.size(), 16, 8, false).record, 0);
}

TEST(GpuYuvFrameVerdict, RefusalTextsAndProducerTokens) {
    EXPECT_STREQ(GpuYuvRefusalText(7), "deep 4:4:4: its planes would weigh twice the RGB picture");
    EXPECT_STREQ(GpuYuvRefusalText(3), "a reduced picture (proxy tier)");
    // A code without a text gives an empty string, not null.
    EXPECT_STREQ(GpuYuvRefusalText(9), "");
    const uint64_t a = MakeFrameProducerId();
    const uint64_t b = MakeFrameProducerId();
    // Zero is never expected as a token, and two calls in a row must differ, or one decoder's
    // planes could pass for another's.
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
}

}  // namespace
