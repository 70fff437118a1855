// Pass names to layer kinds, companion layers hidden from lists, and cameras
// read from whatever keys a renderer wrote.
#include <gtest/gtest.h>

#include <cstring>

#include "codec/kvor_passes.h"

namespace {

// Feeds literal names, layer records and metadata pairs to the pass helpers and compares the
// answers with values worked out by hand. Names are sorted into numeric layer kinds, and
// ContainsWord finds a word only where it stands apart from neighbouring letters. Layer names then
// decide which indices a list shows. Metadata text is parsed into floats and into a camera whose
// fields are filled independently of one another. The tests share no state.
TEST(KvorPasses, NamesGiveTheirLayerKind) {
    const std::vector<std::pair<const char*, int16_t>> cases = {
        {"Z", 2},        {"zdepth", 2},           {"fuzz", 0},       {"object_id", 3},      {"idle", 0},
        {"crypto00", 3}, {"normalized_depth", 2}, {"mattePaint", 6}, {"diffuse_albedo", 5}, {"beauty", 0},
        {"N.normal", 1}, {"velocity", 4},         {"P_position", 7}, {"hair_mask", 6},
    };
    for (const auto& [name, kind] : cases) EXPECT_EQ(kvor::ClassifyPass(name), kind) << name;
    EXPECT_TRUE(kvor::ContainsWord("id_id", "id"));
    EXPECT_FALSE(kvor::ContainsWord("idid", "id"));
    // The hit inside "xid" is rejected because a letter precedes it, so the search must go on to
    // the second "id"; giving up after the first hit would answer false.
    EXPECT_TRUE(kvor::ContainsWord("xid id", "id"));
}

kvor::KvbxLayerRecord Named(const char* name) {
    kvor::KvbxLayerRecord record;
    // Copies at most 31 bytes. strncpy adds no terminator when it cuts a longer name, so the byte
    // after them stays as the fresh record has it.
    std::strncpy(record.name.data(), name, 31);
    return record;
}

TEST(KvorPasses, CompanionLayersAreHiddenUnlessThereIsNothingElse) {
    EXPECT_EQ(kvor::VisibleLayerIndices({Named("beauty"), Named("beauty.bc6h"), Named("depth")}),
              (std::vector<int32_t>{0, 2}));
    // A lone companion is still listed, since hiding it would leave the list empty.
    EXPECT_EQ(kvor::VisibleLayerIndices({Named("beauty.bc6h")}), (std::vector<int32_t>{0}));
    EXPECT_EQ(kvor::VisibleLayerIndices({Named(".bc6h"), Named("a.bc6h")}), (std::vector<int32_t>{0}));
}

TEST(KvorPasses, CamerasComeFromTheFirstKeyPresent) {
    std::vector<float> numbers;
    EXPECT_TRUE(kvor::ParseFloatList("[1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16]", numbers));
    EXPECT_EQ(numbers.size(), 16u);
    // Parsing fails at the "x" but keeps the numbers before it. The sixteen from the earlier call
    // are gone, so a call starts its output afresh.
    EXPECT_FALSE(kvor::ParseFloatList("1 2 x 3", numbers));
    EXPECT_EQ(numbers, (std::vector<float>{1, 2}));
    EXPECT_FALSE(kvor::ParseFloatList("  ", numbers));

    kvor::KvorCamera camera;
    EXPECT_TRUE(kvor::CameraFromMetadata({{"worldToCamera", "(1 0 0 0, 0 1 0 0, 0 0 1 0, 5 6 7 1)"},
                                          {"filmBackWidth", "36 24"},
                                          {"focal", "fifty"},
                                          {"focalLength", "50"},
                                          {"FNumber", "28 10"},
                                          {"near", "0.1"},
                                          {"cameraName", "shotCam"}},
                                         camera));
    EXPECT_EQ(camera.valid, 1);
    // Index 12 is the first number of the fourth group, the 5 of "5 6 7 1"; brackets and commas
    // only separate.
    EXPECT_EQ(camera.matrix[12], 5.0f);
    EXPECT_EQ(camera.horizontal_aperture, 36.0f);
    EXPECT_EQ(camera.vertical_aperture, 24.0f);
    EXPECT_EQ(camera.focal_length, 0.0f);  // "focal" is present: later keys are not tried
    // The two numbers are read as a fraction: 28 / 10 = 2.8.
    EXPECT_FLOAT_EQ(camera.f_stop, 2.8f);
    EXPECT_EQ(camera.near_clip, 0.0f);  // no far key
    EXPECT_EQ(camera.name, "shotCam");

    kvor::KvorCamera other;
    // Fifteen numbers make no matrix, so the call answers false and valid stays 0, yet the
    // aperture and clip range are still filled in.
    EXPECT_FALSE(kvor::CameraFromMetadata({{"worldToCamera", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15"},
                                           {"screenWindowWidth", "2"},
                                           {"clipNear", "1"},
                                           {"clipFar", "100"}},
                                          other));
    EXPECT_EQ(other.valid, 0);
    EXPECT_EQ(other.horizontal_aperture, 2.0f);
    EXPECT_EQ(other.far_clip, 100.0f);

    // A key written with no value is passed over, not taken as the camera's.
    kvor::KvorCamera emptied;
    EXPECT_TRUE(kvor::CameraFromMetadata(
        {{"worldToCamera", ""}, {"cameraTransform", "1 0 0 0 0 1 0 0 0 0 1 0 9 8 7 1"}}, emptied));
    EXPECT_EQ(emptied.valid, 1);
    EXPECT_EQ(emptied.matrix[12], 9.0f);
    EXPECT_EQ(kvor::FirstPresentAttribute({{"Focal", "35"}, {"focal", ""}}, {"focal", "focalLength"}), std::nullopt)
        << "names are compared exactly and an empty value qualifies none";
}

}  // namespace
