// A picture's camera and place in time, as attributes and as the file's
// camera block, and as an export frame takes them from its source.
#include <gtest/gtest.h>

#include "codec/kvor_attribute_list.h"
#include "codec/kvor_format.h"
#include "codec/kvor_frame_metadata.h"
#include "codec/kvor_frame_writer.h"

namespace {

float BlockFloat(const std::array<uint8_t, kvor::kCameraBlockSize>& block, size_t offset) {
    // The offset is in bytes, not in floats: 204 is the float with index 51.
    return kvor::LoadFloatLe(&block[offset]);
}

TEST(KvorFrameMetadata, CameraFactsNeedAMatrixFocalOrAperture) {
    // Starts true so that the check for false below shows the function set it.
    bool hasMatrix = true;
    kvor::KvorAttributes attributes;
    attributes.setInt("frame.number", 12);
    attributes.setFloat("frame.rate", 24.0f);
    EXPECT_FALSE(kvor::KvorFrameInfoFromAttributes(attributes, hasMatrix));
    attributes.setFloat("cam.focal", 0.0f);  // presence counts, whatever the value
    const auto info = kvor::KvorFrameInfoFromAttributes(attributes, hasMatrix);
    ASSERT_TRUE(info);
    EXPECT_FALSE(hasMatrix);
    // The frame number set earlier is carried over once a camera attribute lets the record exist.
    EXPECT_EQ(info->frame_number, 12);

    KvorFrameInfo record;
    kvor::KvorAttributes written;
    // A default record still writes its frame number, even 0, but leaves out the time and the
    // pixel aspect. An aspect of 2.0 is written.
    kvor::WriteKvorFrameInfo(record, false, written);
    EXPECT_EQ(written.getInt("frame.number"), 0);
    EXPECT_FALSE(written.getNumber("frame.time"));
    EXPECT_FALSE(written.getFloat("cam.pixel_aspect"));
    record.pixel_aspect = 2.0f;
    kvor::WriteKvorFrameInfo(record, false, written);
    EXPECT_EQ(written.getFloat("cam.pixel_aspect"), 2.0f);
}

TEST(KvorFrameMetadata, CameraBlockTakesDefaultsAndTheRecord) {
    KvorFrameInfo info;
    // The second aperture value is 0, yet the block holds 20.25 at offset 212: a zero is not
    // passed on.
    info.aperture = {36.0f, 0.0f};
    auto block = kvor::KvorCameraBlockOf(info, false);
    // Offsets 0 and 20 are elements 0 and 5 of the first 4 x 4 float matrix, on its diagonal. 64 +
    // 20 is element 5 of the second matrix.
    EXPECT_EQ(BlockFloat(block, 0), 1.0f);
    EXPECT_EQ(BlockFloat(block, 20), 1.0f);
    EXPECT_EQ(BlockFloat(block, 64 + 20), 1.777f);
    EXPECT_EQ(BlockFloat(block, 192), 0.0f);
    EXPECT_EQ(BlockFloat(block, 204), 35.0f);
    EXPECT_EQ(BlockFloat(block, 212), 20.25f);
    EXPECT_EQ(BlockFloat(block, 220), 0.5f);
    EXPECT_EQ(BlockFloat(block, 236), 2.8f);

    info.world_to_camera[12] = 1.0f;
    info.world_to_camera[13] = 2.0f;
    info.world_to_camera[14] = 3.0f;
    // With the matrix admitted, the position from offset 192 on is the inverse of the translation:
    // (1, 2, 3) becomes (-1, -2, -3). The third matrix keeps the translation as given, at element
    // 12.
    block = kvor::KvorCameraBlockOf(info, true);
    EXPECT_EQ(BlockFloat(block, 192), -1.0f);
    EXPECT_EQ(BlockFloat(block, 196), -2.0f);
    EXPECT_EQ(BlockFloat(block, 200), -3.0f);
    EXPECT_EQ(BlockFloat(block, 128 + 48), 1.0f);
}

TEST(KvorFrameMetadata, ExportFramesTakeTheirSourcesCameraAndAttributes) {
    kvor::KvorFrameWriter frame;
    std::string error;
    KvorWriteSettings settings;
    settings.profile = "raw";
    ASSERT_TRUE(frame.Begin(8, 8, settings, error));
    frame.SetFrameMetadata({{"focalLength", "50"},
                            {"worldToCamera", "1 0 0 0 0 1 0 0 0 0 1 0 0 0 -10 1"},
                            {"openexr:chunkCount", "4"},
                            {"Error", "x"},
                            {"long", std::string(600, 'a')},
                            {"shot", "sh010"}},
                           1048, 24.0, 48);
    const kvor::KvorAttributes& attributes = frame.writer->attributes;
    // The time comes from the source index and the rate, 48 / 24 = 2.0, not from the frame number
    // 1048.
    EXPECT_EQ(attributes.getNumber("frame.time"), 2.0);
    EXPECT_EQ(attributes.getInt("frame.number"), 1048);
    EXPECT_EQ(attributes.getInt("frame.source_index"), 48);
    EXPECT_EQ(attributes.getFloat("cam.focal"), 50.0f);
    EXPECT_EQ(attributes.getString("src.shot"), "sh010");
    // The openexr: entry, the Error entry and the 600-character value are dropped, while shot is
    // kept under the src. prefix.
    for (const char* absent : {"src.openexr:chunkCount", "src.Error", "src.long"})
        EXPECT_FALSE(attributes.getString(absent)) << absent;
    ASSERT_TRUE(frame.writer->camera_block_present);
    // The source's translation of -10 in z puts the camera at +10.
    EXPECT_EQ(BlockFloat(frame.writer->camera_block, 200), 10.0f);
    EXPECT_TRUE(frame.has_camera);

    kvor::KvorFrameWriter plain;
    ASSERT_TRUE(plain.Begin(8, 8, settings, error));
    // A rate of 0 stands for no rate and leaves the attribute out, and without camera attributes
    // there is no camera block. The frame number is written all the same.
    plain.SetFrameMetadata({}, 7, 0.0, 3);
    EXPECT_EQ(plain.writer->attributes.getInt("frame.number"), 7);
    EXPECT_FALSE(plain.writer->attributes.getFloat("frame.rate"));
    EXPECT_FALSE(plain.writer->camera_block_present);
}

}  // namespace
