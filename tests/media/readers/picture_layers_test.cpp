/*
 * Follows a picture's channels from their names to finished RGBA pixels. Channel names are grouped
 * into layers, a layer choice turns into four channel indexes, and those become offsets inside an
 * interleaved source pixel. The row functions then use the offsets to copy a data window into a
 * display window, and the conversion job adds a change of sample type on top. Throughout, a
 * negative index means that no channel feeds that output.
 */
#include "media/readers/picture_layers.h"

#include <gtest/gtest.h>

#include <Imath/half.h>

#include <cmath>
#include <limits>

namespace {

// The position in the list serves as the subimage number, and the layers of later subimages are
// appended behind those of earlier ones.
std::vector<PictureLayer> LayersOf(const std::vector<SubimageChannels>& subimages) {
    std::vector<PictureLayer> layers;
    for (size_t s = 0; s < subimages.size(); ++s) AppendSubimageLayers(static_cast<int32_t>(s), subimages[s], layers);
    return layers;
}

TEST(PictureLayers, ChannelsGroupIntoColourLayersThenLooseChannels) {
    // An expected entry reads name, subimage, then the channel indexes for red, green, blue and
    // alpha. The loose Z at index 4 fills all three colours, which shows it as grey.
    EXPECT_EQ(LayersOf({{"", {"R", "G", "B", "A", "Z"}}}),
              (std::vector<PictureLayer>{{"Beauty", 0, 0, 1, 2, 3}, {"Z", 0, 4, 4, 4, -1}}));
    EXPECT_EQ(LayersOf({{"", {"diffuse.R", "diffuse.G", "diffuse.B", "spec.R", "spec.G", "spec.B"}}}),
              (std::vector<PictureLayer>{{"diffuse", 0, 0, 1, 2, -1}, {"spec", 0, 3, 4, 5, -1}}));
    EXPECT_EQ(LayersOf({{"fg", {"R", "G", "B"}}}), (std::vector<PictureLayer>{{"fg", 0, 0, 1, 2, -1}}));
    // Suffixes match in either case and also as whole words such as green. Y finds the colours of
    // its group already taken, so it stays a grey layer under its full name.
    EXPECT_EQ(LayersOf({{"", {"beauty.r", "beauty.green", "beauty.b", "beauty.Y"}}}),
              (std::vector<PictureLayer>{{"beauty", 0, 0, 1, 2, -1}, {"beauty.Y", 0, 3, 3, 3, -1}}));
    EXPECT_EQ(LayersOf({{"", {"x.R", "x.G"}}}), (std::vector<PictureLayer>{{"x", 0, 0, 1, -1, -1}}));
    // Luminance with alpha is one grey layer with its matte, whichever comes first.
    EXPECT_EQ(LayersOf({{"", {"Y", "A"}}}), (std::vector<PictureLayer>{{"Beauty", 0, 0, 0, 0, 1}}));
    EXPECT_EQ(LayersOf({{"", {"A", "Y", "Z"}}}),
              (std::vector<PictureLayer>{{"Beauty", 0, 1, 1, 1, 0}, {"Z", 0, 2, 2, 2, -1}}));
    // The prefixes differ, so this alpha is not paired with Y and forms a layer without colours.
    EXPECT_EQ(LayersOf({{"", {"matte.A", "Y"}}}),
              (std::vector<PictureLayer>{{"matte", 0, -1, -1, -1, 0}, {"Y", 0, 1, 1, 1, -1}}));
    // Channel indexes start again at 0 in the second subimage, whose name also prefixes its loose
    // channel.
    EXPECT_EQ(LayersOf({{"left", {"R", "G", "B", "A"}}, {"right", {"R", "G", "B", "A", "depth.Z"}}}),
              (std::vector<PictureLayer>{
                  {"left", 0, 0, 1, 2, 3}, {"right", 1, 0, 1, 2, 3}, {"right.depth.Z", 1, 4, 4, 4, -1}}));
}

TEST(PictureLayers, FewerThanTwoEntriesOfferNoNames) {
    EXPECT_TRUE(SelectableLayerNames(LayersOf({{"", {"Y"}}})).empty());
    EXPECT_TRUE(SelectableLayerNames(LayersOf({{"", {"RGBA.R", "RGBA.G", "RGBA.B"}}})).empty());
    EXPECT_EQ(SelectableLayerNames(LayersOf({{"", {"R", "G", "B", "Z"}}})), (std::vector<std::string>{"Beauty", "Z"}));
}

TEST(PictureLayers, ChoiceFallsBackToTheFirstChannels) {
    const std::vector<PictureLayer> layers =
        LayersOf({{"left", {"R", "G", "B", "A"}}, {"right", {"R", "G", "B", "A"}}});
    LayerChoice choice = ChoosePictureLayer(layers, 1, 4, true);
    EXPECT_EQ(choice.subimage, 1);
    EXPECT_EQ(choice.channels, (std::array<int32_t, 4>{0, 1, 2, 3}));
    EXPECT_EQ(ChoosePictureLayer(layers, 1, 4, false).channels, (std::array<int32_t, 4>{0, 1, 2, -1}));

    // With two layers, 2 is the first index past the end. Such indexes select subimage 0 and its
    // channels in file order, here only two, so blue and alpha stay at -1.
    for (int32_t index : {-1, 2, 99}) {
        choice = ChoosePictureLayer(layers, index, 2, true);
        EXPECT_EQ(choice.subimage, 0);
        EXPECT_EQ(choice.channels, (std::array<int32_t, 4>{0, 1, -1, -1})) << index;
    }
    // Offsets count from channel 3, so 3 becomes 0 and 4 becomes 1, while 9 lies out of reach and
    // is treated like a missing channel.
    EXPECT_EQ(ChannelOffsets({3, 4, 9, -1}, 6, 3), (std::array<int32_t, 4>{0, 1, -1, -1}));
}

// Rows of a 2 x 2 data window of 3 channels placed into a 3 x 3 display window.
TEST(PlaceRgbaRows, PlacesTheDataWindowAndFillsMissingChannels) {
    const float rows[2][6] = {{1, 2, 3, 4, 5, 6}, {7, 8, 9, 10, 11, 12}};
    RgbaPlacement placement;
    placement.data_width = 2;
    placement.data_height = 2;
    placement.channels_in_range = 3;
    placement.display_width = 3;
    placement.display_height = 3;
    placement.dx = 1;
    placement.dy = 1;
    const RgbaRowFetch fetch = [&rows](int32_t r) -> const void* { return rows[r]; };

    placement.offsets = {0, 1, 2, kNoChannel};
    // The -1 filling makes pixels that were never written recognisable.
    std::vector<float> out(3 * 3 * 4, -1.0f);
    PlaceRgbaRowsFloat(out.data(), placement, 1.0f, fetch, 0, 2);
    const auto pixel = [&out](int x, int y) {
        return std::vector<float>(&out[(y * 3 + x) * 4], &out[(y * 3 + x) * 4 + 4]);
    };
    EXPECT_EQ(pixel(1, 1), (std::vector<float>{1, 2, 3, 1}));
    EXPECT_EQ(pixel(2, 2), (std::vector<float>{10, 11, 12, 1}));
    EXPECT_EQ(pixel(0, 0), (std::vector<float>{-1, -1, -1, -1})) << "outside the data window: untouched";

    placement.offsets = {2, kNoChannel, kNoChannel, 0};
    placement.dx = -1;  // the data window's first column lies left of the display
    placement.dy = 0;
    std::fill(out.begin(), out.end(), -1.0f);
    // The row range is cut to the two rows that exist. With dx at -1 the second source pixel lands
    // in column 0, so row 0 gives 6 from offset 2 as red and 4 from offset 0 as alpha; the missing
    // green and blue become 0.
    PlaceRgbaRowsFloat(out.data(), placement, 1.0f, fetch, -5, 99);
    EXPECT_EQ(pixel(0, 0), (std::vector<float>{6, 0, 0, 4}));
    EXPECT_EQ(pixel(0, 1), (std::vector<float>{12, 0, 0, 10}));
    EXPECT_EQ(pixel(1, 0), (std::vector<float>{-1, -1, -1, -1}));
}

TEST(PlaceRgbaRows, InfinitiesAndNaNsBecomeZeroInFloatAndHalf) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float floats[4] = {nan, inf, -inf, 0.5f};
    RgbaPlacement placement;
    placement.data_width = 1;
    placement.data_height = 1;
    placement.channels_in_range = 4;
    placement.display_width = 1;
    placement.display_height = 1;
    placement.offsets = {0, 1, 2, 3};
    float out[4];
    PlaceRgbaRowsFloat(
        out, placement, 1.0f, [&](int32_t) { return floats; }, 0, 1);
    EXPECT_EQ(std::vector<float>(out, out + 4), (std::vector<float>{0, 0, 0, 0.5f}));

    // The same four values as above, spelled as half bit patterns; the opaque value 0x3C00 is 1.0
    // as a half.
    const uint16_t halves[4] = {0x7E00, 0x7C00, 0xFC00, Imath::half(0.5f).bits()};
    uint16_t half_out[4];
    PlaceRgbaRowsHalf(
        half_out, placement, 0x3C00, [&](int32_t) { return halves; }, 0, 1);
    EXPECT_EQ(std::vector<uint16_t>(half_out, half_out + 4),
              (std::vector<uint16_t>{0, 0, 0, Imath::half(0.5f).bits()}));
}

TEST(ConvertRowsToRgba, ConvertsTheReadTypeIntoTheOutputType) {
    const uint16_t read[2 * 2] = {0, 65535, 32768, 65535};  // two pixels of grey + alpha
    RgbaConversionJob job;
    job.read_type = SampleKind::UInt16;
    job.output_type = SampleKind::UInt8;
    job.bit_depth = 8;
    job.placement.data_width = 2;
    job.placement.data_height = 1;
    job.placement.channels_in_range = 2;
    job.placement.display_width = 2;
    job.placement.display_height = 1;
    // The grey channel feeds all three colours and the second channel feeds alpha. Grey 32768
    // becomes 32768 / 65535 * 255 = 127.502, which rounds to 128.
    job.placement.offsets = {0, 0, 0, 1};
    job.read_buffer = reinterpret_cast<const uint8_t*>(read);
    uint8_t out[8] = {};
    job.destination = out;
    ConvertRowsToRgba(job, 0, 1);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 8), (std::vector<uint8_t>{0, 0, 0, 255, 128, 128, 128, 255}));
}

}  // namespace
