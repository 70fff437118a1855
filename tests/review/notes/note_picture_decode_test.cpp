// Note pictures decoded for the screen: display-referred pictures as they
// are, scene-linear ones sRGB-encoded, damaged bytes refused.
#include "review/notes/note_picture_decode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

std::string Flat(const testsupport::TempDir& dir, const std::string& name, const char* type, const char* value) {
    const std::string path = (dir.Path() / name).string();
    EXPECT_EQ(testsupport::RunProgram({"oiiotool", "--create", "8x4", "3", "--fill:color=" + std::string(value), "8x4",
                                       "-d", type, "-o", path}),
              0);
    return testsupport::ReadWholeFile(path);
}

}  // namespace

TEST(NotePictureDecode, LinearPicturesAreSrgbEncodedAndOthersKeptAsTheyAre) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        const char* type;
        int32_t kind;
        int expected;  // the red byte of the first pixel
    };
    // Linear 0.18 is sRGB 0.461 (118); a PNG's 0.5 stays 128.
    for (const Case& c : {Case{"grey.exr", "half", 4, 118}, Case{"grey.tif", "float", 5, 118},
                          Case{"grey.png", "uint8", 1, 128}}) {
        const std::string bytes = Flat(dir, c.name, c.type, c.kind == 1 ? "0.5,0.5,0.5" : "0.18,0.18,0.18");
        std::vector<uint8_t> pixels;
        int32_t width = 0, height = 0;
        ASSERT_TRUE(DecodeNotePicture(bytes, c.kind, 320, pixels, width, height)) << c.name;
        EXPECT_EQ(width, 8);
        EXPECT_EQ(height, 4);
        EXPECT_NEAR(pixels[0], c.expected, 1) << c.name;
        EXPECT_EQ(pixels[3], 255) << c.name;
    }
    std::vector<uint8_t> pixels;
    int32_t width = 0, height = 0;
    const std::string exr = Flat(dir, "cut.exr", "half", "0.18,0.18,0.18");
    EXPECT_FALSE(DecodeNotePicture(exr.substr(0, exr.size() / 3), 4, 320, pixels, width, height)) << "a cut file";
    EXPECT_TRUE(pixels.empty());
}
