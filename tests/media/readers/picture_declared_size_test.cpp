// Headers that declare more picture than their file could hold are refused
// before any buffer is made for them; honest pictures, flat ones and frames
// cropped to a small data window still read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "media/readers/declared_picture_size.h"
#include "media/readers/picture_reader.h"
#include "media/readers/builtin_eight_bit/picture_reader_builtin.h"
#include "tests/media/readers/picture_test_media.h"
#include "tests/support/temp_dir.h"

namespace {

std::string DeclaredSizeErrorOf(const DecodeResult& result) {
    const auto found = result.attributes.find(kDecodeErrorKey);
    return found == result.attributes.end() ? std::string() : found->second;
}

// An uncompressed 32-bit TGA header of 13158 x 26983 pixels and two bytes of
// pixels: twenty bytes that the built-in decoder would unpack to 1.4 GB.
std::string TgaBombBytes() {
    const unsigned char header[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x66, 0x33, 0x67, 0x69, 32, 8};
    return std::string(reinterpret_cast<const char*>(header), sizeof header) + std::string(2, '\0');
}

// The first 9272 bytes of a DPX the image library writes for 4096 x 2048
// doubles shown in a 4096 x 32704 display window: the stored picture is small
// enough to pass whatever the file's size, the black around it 2 GB as float.
std::string DpxDisplayWindowBombBytes(const std::filesystem::path& folder) {
    auto part = picture_test::PatternPart(4096, 2048, {"Y"}, OIIO::TypeDesc::DOUBLE);
    part.spec.full_height = 32704;
    const std::filesystem::path path = folder / "whole.dpx";
    picture_test::WritePicture(path, part);
    std::filesystem::resize_file(path, 9272);
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DeclaredPictureSize, TinyFilesDeclaringHugePicturesAreRefused) {
    testsupport::TempDir dir;
    struct Case {
        const char* name;
        std::string bytes;
        int32_t bit_depth;
    };
    const Case cases[] = {
        {"bomb.jpg", TgaBombBytes(), 8},  // the built-in decoder's road
        {"bomb.png", TgaBombBytes(), 8},
        {"bomb.exr", "P6\n30000 30000\n255\n\xff\xff", 8},  // the image library's road, by content
        {"bomb.tif", "P6\n30000 30000\n255\n\xff\xff", 16},
        {"bomb.dpx", DpxDisplayWindowBombBytes(dir.Path()), 32},  // the display window's
    };
    for (const Case& c : cases) {
        const std::filesystem::path path = dir.Path() / c.name;
        picture_test::WriteBytes(path, c.bytes);
        std::vector<uint8_t> pixels;
        const DecodeResult result = DecodeImage(path.string(), pixels, 0, 1.0f, c.bit_depth, true, false, nullptr);
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(DeclaredSizeErrorOf(result), "Invalid or implausible image dimensions") << c.name;
        EXPECT_LT(pixels.capacity(), size_t{1} << 20) << c.name << ": nothing was made for the declared picture";
        BuiltinPicture builtin;
        EXPECT_FALSE(
            DecodeBuiltinRgba8FromMemory(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), builtin))
            << c.name;
    }
}

TEST(DeclaredPictureSize, TheRuleLeavesRoomForFlatAndSmallPictures) {
    EXPECT_TRUE(DeclaredPictureFitsFile(kFreelyDeclaredPictureBytes, 1));
    EXPECT_FALSE(DeclaredPictureFitsFile(kFreelyDeclaredPictureBytes + 1, 1));
    // A flat 16-bit 8K frame compresses past a thousand to one.
    EXPECT_TRUE(DeclaredPictureFitsFile(uint64_t{8192} * 4320 * 4 * 2, 64 * 1024));
    EXPECT_FALSE(DeclaredPictureFitsFile(uint64_t{4} << 30, 1024));
    EXPECT_TRUE(DeclaredPictureFitsFile(1, ~uint64_t{0}));
    EXPECT_TRUE(DisplayWindowInProportion(kFreelyDeclaredDisplayBytes, 16, 1));
    EXPECT_FALSE(DisplayWindowInProportion(uint64_t{4} << 30, 1024, ~uint64_t{0}));
    EXPECT_FALSE(DisplayWindowInProportion(uint64_t{2} << 30, uint64_t{128} << 20, 9272)) << "a file too small for it";
    EXPECT_TRUE(DisplayWindowInProportion(uint64_t{2} << 30, uint64_t{128} << 20, 64 * 1024));
}

TEST(DeclaredPictureSize, AFrameCroppedToOnePixelStillReads) {
    testsupport::TempDir dir;
    auto cropped = picture_test::PatternPart(1, 1, {"R", "G", "B", "A"}, OIIO::TypeDesc::HALF);
    cropped.spec.full_width = 2048;
    cropped.spec.full_height = 1556;
    picture_test::WritePicture(dir.Path() / "cropped.exr", cropped);
    std::vector<uint8_t> pixels;
    const DecodeResult result =
        DecodeImage((dir.Path() / "cropped.exr").string(), pixels, 0, 1.0f, 32, true, false, nullptr);
    ASSERT_TRUE(result.ok) << DeclaredSizeErrorOf(result);
    EXPECT_EQ(result.width, 2048);
    EXPECT_EQ(result.height, 1556);
}

}  // namespace
