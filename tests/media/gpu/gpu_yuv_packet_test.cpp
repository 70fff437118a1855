/*
 * Checks that a planes buffer is accepted only when its header and its length agree, and that an
 * accepted one converts to CPU pixels. Packet turns a layout into a zeroed buffer with the header
 * in front, the tests damage the header or the length, and GpuYuvBufferSize answers with the full
 * size, or 0 for a refusal. CpuPixelsOfGpuFrame answers a short buffer with null.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "media/gpu/cpu_pixels_of_gpu_frame.h"
#include "media/gpu/plane_layout.h"

namespace {

// A valid 10-bit 4:2:0 layout in 16-bit samples; the fields not set here keep defaults that the
// size check accepts.
PlaneLayout Layout1080p() {
    PlaneLayout layout;
    layout.width = 1920;
    layout.height = 1080;
    layout.plane_count = 3;
    layout.chroma_shift_x = 1;
    layout.chroma_shift_y = 1;
    layout.bit_depth = 10;
    layout.bytes_per_sample = 2;
    return layout;
}

std::vector<uint8_t> Packet(PlaneLayout layout, std::size_t extra = 0) {
    PlaneLayout sized = layout;
    const uint32_t size = sized.ComputeOffsets();
    // The maximum keeps room for the header even when a damaged layout yields a smaller size.
    std::vector<uint8_t> buffer(std::max<std::size_t>(size, sizeof(PlaneLayout)) + extra, 0);
    // A buffer carries the offsets and strides of its layout.
    std::memcpy(buffer.data(), &sized, sizeof(PlaneLayout));
    return buffer;
}

TEST(GpuYuvBufferSize, AConsistentHeaderGivesItsWholeSize) {
    const std::vector<uint8_t> packet = Packet(Layout1080p());
    // Luma takes 4,147,200 bytes and the two chroma planes 2,073,600 together; with 64 bytes
    // before and 64 after them the buffer has 6,220,928.
    const uint64_t planes = 1920ull * 1080 * 2 + 2ull * 960 * 540 * 2;
    EXPECT_EQ(GpuYuvBufferSize(packet.data(), packet.size()), 64 + planes + 64);
    EXPECT_EQ(GpuYuvBufferSize(packet.data(), packet.size() - 1), 0u) << "shorter than its planes";
    EXPECT_EQ(GpuYuvBufferSize(nullptr, packet.size()), 0u);
    EXPECT_EQ(GpuYuvBufferSize(packet.data(), 63), 0u);
}

TEST(GpuYuvBufferSize, HeaderFieldsOutOfTheirRangesAreRefused) {
    // Each damage is applied to a fresh valid layout. A shift of 7, for instance, needs 10 + 7 =
    // 17 bits in a 16-bit sample.
    const std::pair<const char*, std::function<void(PlaneLayout&)>> damages[] = {
        {"odd width under subsampled chroma", [](PlaneLayout& l) { l.width = 1921; }},
        {"odd height under vertical subsampling", [](PlaneLayout& l) { l.height = 1081; }},
        {"vertical without horizontal subsampling", [](PlaneLayout& l) { l.chroma_shift_x = 0; }},
        {"wider than 16384", [](PlaneLayout& l) { l.width = 16386; }},
        {"one plane", [](PlaneLayout& l) { l.plane_count = 1; }},
        {"bits past the sample", [](PlaneLayout& l) { l.shift = 7; }},
        {"one byte for ten bits", [](PlaneLayout& l) { l.bytes_per_sample = 1; }},
        {"unknown matrix", [](PlaneLayout& l) { l.colour_matrix = 3; }},
        {"range flag", [](PlaneLayout& l) { l.full_range = 2; }},
        {"flag with two planes",
         [](PlaneLayout& l) {
             l.plane_count = 2;
             l.flag = 1;
         }},
        {"version", [](PlaneLayout& l) { l.version = 2; }},
        {"tag", [](PlaneLayout& l) { l.tag = 0x47505231; }},
    };
    for (const auto& [what, damage] : damages) {
        PlaneLayout layout = Layout1080p();
        damage(layout);
        const std::vector<uint8_t> packet = Packet(layout, 1 << 20);
        EXPECT_EQ(GpuYuvBufferSize(packet.data(), packet.size()), 0u) << what;
    }
    PlaneLayout odd_unshifted = Layout1080p();
    odd_unshifted.width = 1921;
    // Without subsampling no side is halved, so 1921 leaves no half sample.
    odd_unshifted.chroma_shift_x = odd_unshifted.chroma_shift_y = 0;
    const std::vector<uint8_t> packet = Packet(odd_unshifted);
    EXPECT_GT(GpuYuvBufferSize(packet.data(), packet.size()), 0u) << "4:4:4 takes any side";
}

TEST(CpuPixelsOfGpuFrame, APackedGreyBecomesGreyPixels) {
    PlaneLayout layout;
    layout.width = 2;
    layout.height = 2;
    layout.plane_count = 2;
    layout.chroma_shift_x = layout.chroma_shift_y = 1;
    layout.bit_depth = 8;
    layout.bytes_per_sample = 1;
    layout.full_range = 1;
    std::vector<uint8_t> packet = Packet(layout);
    // Packet worked on its own copy of the layout, so the offsets are computed again here to find
    // the planes.
    PlaneLayout placed = layout;
    placed.ComputeOffsets();
    // A 2 x 2 picture has four luma bytes and, at 4:2:0, a single Cb and Cr pair.
    std::memset(packet.data() + placed.offsets[0], 128, 4);
    std::memset(packet.data() + placed.offsets[1], 128, 2);
    FrameDataPtr frame = MakeFrameData();
    frame->kind = kFrameKindGpuYuv;
    frame->pixels = std::make_shared<std::vector<uint8_t>>(packet);
    const FrameDataPtr cpu = CpuPixelsOfGpuFrame(frame);
    ASSERT_NE(cpu, nullptr);
    // Four pixels of four bytes each; neutral chroma and full range keep the luma of 128 in all
    // three colours, with alpha 255.
    ASSERT_EQ(cpu->pixels->size(), 16u);
    for (int p = 0; p < 4; ++p)
        EXPECT_EQ((std::vector<uint8_t>(cpu->pixels->begin() + p * 4, cpu->pixels->begin() + p * 4 + 4)),
                  (std::vector<uint8_t>{128, 128, 128, 255}));
    // The frame shares this storage, so shortening it by one byte makes the same frame unreadable.
    frame->pixels->resize(frame->pixels->size() - 1);
    EXPECT_EQ(CpuPixelsOfGpuFrame(frame), nullptr);
}

}  // namespace
