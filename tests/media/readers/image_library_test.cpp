// The image library's module is loaded on first use: a picture the player
// reads itself leaves it unloaded, the first one that needs it loads it, and a
// module that cannot be found makes every such read fail with a text that
// names it. Each case runs in a process of its own (the module stays loaded).
#include "media/readers/image_library.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "media/readers/picture_reader.h"
#include "tests/media/readers/picture_test_media.h"
#include "tests/support/temp_dir.h"

namespace {

using picture_test::PatternPart;
using picture_test::WritePicture;

// Whether the module is mapped into this process, as the system sees it.
bool ModuleMapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(kImageModuleFile) != std::string::npos) return true;
    return false;
}

std::string ErrorText(const DecodeResult& result) {
    const auto found = result.attributes.find(kDecodeErrorKey);
    return found == result.attributes.end() ? std::string() : found->second;
}

class ImageModule : public ::testing::Test {
protected:
    void SetUp() override {
        auto png = PatternPart(6, 4, {"R", "G", "B", "A"}, OIIO::TypeDesc::UINT8);
        picture_test::SetChannel(png, 3, 1.0f);
        WritePicture(png_, png);
        WritePicture(exr_, PatternPart(6, 4, {"R", "G", "B", "A"}, OIIO::TypeDesc::HALF));
    }

    DecodeResult Read(const std::filesystem::path& path, int32_t bitDepth) {
        return DecodeImage(path.string(), pixels_, 0, 1.0f, bitDepth, true, false, nullptr);
    }

    testsupport::TempDir dir_;
    std::filesystem::path png_ = dir_ / "plate.png";
    std::filesystem::path exr_ = dir_ / "plate.exr";
    std::vector<uint8_t> pixels_;
};

TEST_F(ImageModule, LoadsOnlyWhenAPictureNeedsTheLibrary) {
    ASSERT_TRUE(Read(png_, 8).ok);
    EXPECT_FALSE(ModuleMapped()) << "an 8-bit PNG is read by the built-in decoder";

    const DecodeResult exr = Read(exr_, 16);
    ASSERT_TRUE(exr.ok) << ErrorText(exr);
    EXPECT_TRUE(ModuleMapped());
    EXPECT_EQ(exr.width, 6);
    EXPECT_NEAR(picture_test::HalfAt(pixels_, 6, 5, 3, 1), picture_test::PatternValue(5, 3, 1), 1e-3);
}

TEST_F(ImageModule, AMissingModuleFailsEveryReadThatNeedsItWithItsName) {
    detail::UseImageModuleFileForTest((dir_ / "gone" / kImageModuleFile).string());
    for (int attempt = 0; attempt < 2; ++attempt) {
        const DecodeResult exr = Read(exr_, 16);
        EXPECT_FALSE(exr.ok);
        EXPECT_NE(ErrorText(exr).find("\"dovrane-images.so\" could not be loaded"), std::string::npos)
            << ErrorText(exr);
    }
    EXPECT_EQ(LoadedImageLibrary(), nullptr);
    EXPECT_TRUE(Read(png_, 8).ok) << "the built-in decoder needs no module";
}

// A header attribute whose stated size runs past the file's end would have
// the library make a buffer of that size before reading it (1.8 GB for the
// capture date here): the file is refused, naming the attribute, first.
TEST_F(ImageModule, AnExrAttributeSizedPastTheFileIsRefusedBeforeTheLibraryReadsIt) {
    auto part = PatternPart(6, 4, {"R", "G", "B"}, OIIO::TypeDesc::HALF);
    part.spec.attribute("DateTime", "2026:12:30 18:10:03");  // the library writes it as "capDate"
    const std::filesystem::path damaged = dir_ / "dated.exr";
    WritePicture(damaged, part);
    std::string bytes = picture_test::ReadBytes(damaged);
    const std::string attribute("capDate\0string\0", 15);
    const size_t at = bytes.find(attribute);
    ASSERT_NE(at, std::string::npos) << "the library no longer writes the capture date as capDate";
    bytes.replace(at + attribute.size(), 4, std::string("\x00\x00\x00\x70", 4));
    picture_test::WriteBytes(damaged, bytes);

    const DecodeResult result = Read(damaged, 16);
    EXPECT_FALSE(result.ok);
    EXPECT_NE(ErrorText(result).find("\"dated.exr\" is damaged: its attribute \"capDate\" declares 1879048192 bytes"),
              std::string::npos)
        << ErrorText(result);
}

}  // namespace
