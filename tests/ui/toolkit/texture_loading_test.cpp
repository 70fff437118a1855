/*
 * Writes small PNG files into a temporary directory and follows them from decoding to an OpenGL
 * texture, comparing the bytes at both ends. The decoding tests need no OpenGL, while a test that
 * uploads starts with SKIP_WITHOUT_TEXTURE_GL, which makes the shared context current on its first
 * use and so has to come before any loading. The fixture hands the loader two callbacks, one
 * resolving paths inside the temporary directory and one collecting report lines. The icon table
 * is reached through free functions rather than the fixture, so LoadIconsWith has to run before it
 * is read.
 */
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <filesystem>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "tests/support/temp_dir.h"
#include "tests/ui/toolkit/texture_gl_context.h"
#include "ui/toolkit/icon_layers.h"
#include "ui/toolkit/icon_textures.h"
#include "ui/toolkit/texture_loading.h"
#include "ui/toolkit/texture_upload.h"

namespace {

// 3 x 2: red, green, transparent blue / white, black, grey at half alpha.
const std::vector<uint8_t> kPicture = {255, 0,   0,   255, 0, 255, 0, 255, 0,   0,   255, 0,
                                       255, 255, 255, 255, 0, 0,   0, 255, 128, 128, 128, 128};

// ASSERT_NE needs a function returning void, and on failure it leaves this helper but not the
// calling test. Rows are packed without padding, hence the stride of width * 4.
void WritePng(const std::filesystem::path& path, const std::vector<uint8_t>& rgba, int width, int height) {
    std::filesystem::create_directories(path.parent_path());
    ASSERT_NE(stbi_write_png(path.string().c_str(), width, height, 4, rgba.data(), width * 4), 0) << path;
}

// A PNG whose header claims `width` x 1 pixels while it holds only one: a
// decoder reaching its pixels would fail with another reason.
void WriteLyingPng(const std::filesystem::path& path, uint32_t width) {
    WritePng(path, {1, 2, 3, 255}, 1, 1);
    std::string bytes = testsupport::ReadWholeFile(path);
    ASSERT_GT(bytes.size(), 24u);
    // In a PNG the width is a big-endian number at bytes 16 to 19, after the 8-byte signature and
    // the chunk's length and type. A width of 20000 (0x4E20) is stored as 00 00 4E 20. The
    // header's checksum is left as it was.
    bytes[16] = static_cast<char>(width >> 24);
    bytes[17] = static_cast<char>(width >> 16);
    bytes[18] = static_cast<char>(width >> 8);
    bytes[19] = static_cast<char>(width);
    testsupport::WriteWholeFile(path, bytes);
}

// A failed read is recorded with EXPECT_TRUE, because an ASSERT macro cannot be used in a function
// that returns a value; the test then goes on with whatever the vector holds.
std::vector<uint8_t> ReadBack(uint32_t texture) {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(ReadInterfaceTextureRgba(texture, width, height, rgba));
    return rgba;
}

class IconLoading : public ::testing::Test {
protected:
    IconTextureLoader Loader(int max_side = 0) {
        // Both callbacks capture the fixture, so a loader must not outlive the test that made it.
        // The default max_side of 0 still lets the 3 x 2 pictures load, so it does not act as a
        // limit of zero pixels.
        return IconTextureLoader{[this](const std::string& relative) { return (dir_ / relative).string(); },
                                 [this](const std::string& line) { reports_.push_back(line); }, max_side};
    }
    testsupport::TempDir dir_;
    std::vector<std::string> reports_;
};

}  // namespace

TEST_F(IconLoading, DecodingInvertsAndColoursTransparentPixels) {
    WritePng(dir_ / "icons/a.png", kPicture, 3, 2);
    const DecodedIcon plain = DecodeIconPicture((dir_ / "icons/a.png").string(), false, 16384);
    ASSERT_TRUE(plain.ok) << plain.error;
    EXPECT_EQ(plain.width, 3);
    EXPECT_EQ(plain.height, 2);
    std::vector<uint8_t> expected = kPicture;
    // The transparent pixel takes the mean of its neighbours with any alpha (green, black, grey).
    expected[8] = (0 + 0 + 128) / 3;
    // Integer division truncates, so 383 / 3 gives 127 and 128 / 3 gives 42. Red and white lie two
    // columns away from the transparent pixel and do not count. Its alpha, byte 11, stays 0.
    expected[9] = (255 + 0 + 128) / 3;
    expected[10] = (0 + 0 + 128) / 3;
    EXPECT_EQ(plain.rgba, expected);

    const DecodedIcon inverted = DecodeIconPicture((dir_ / "icons/a.png").string(), true, 16384);
    ASSERT_TRUE(inverted.ok);
    EXPECT_EQ(std::vector<uint8_t>(inverted.rgba.begin(), inverted.rgba.begin() + 4),
              (std::vector<uint8_t>{0, 255, 255, 255}));
    // Byte 23 is the alpha of the last pixel (5 * 4 + 3). Inverting it would give 127, so 128
    // shows that only the colour channels are inverted.
    EXPECT_EQ(inverted.rgba[23], 128);
}

TEST_F(IconLoading, OversizedPicturesAreRefusedFromTheirHeader) {
    WritePng(dir_ / "wide.png", std::vector<uint8_t>(40 * 2 * 4, 255), 40, 2);
    // One side over the limit is enough for a refusal: 40 exceeds 32 although the height is 2.
    const DecodedIcon wide = DecodeIconPicture((dir_ / "wide.png").string(), false, 32);
    EXPECT_FALSE(wide.ok);
    EXPECT_NE(wide.error.find("40 x 2"), std::string::npos) << wide.error;

    WriteLyingPng(dir_ / "huge.png", 20000);
    const DecodedIcon huge = DecodeIconPicture((dir_ / "huge.png").string(), false, kTextureSideCap);
    EXPECT_FALSE(huge.ok);
    EXPECT_NE(huge.error.find("20000 x 1"), std::string::npos) << huge.error;

    const DecodedIcon missing = DecodeIconPicture((dir_ / "none.png").string(), false, 16384);
    EXPECT_FALSE(missing.ok);
    EXPECT_FALSE(missing.error.empty());
}

TEST_F(IconLoading, LoadsATextureOfTheDecodedPicture) {
    SKIP_WITHOUT_TEXTURE_GL();
    WritePng(dir_ / "icons/eye.png", kPicture, 3, 2);
    const TextureInfo texture = LoadTextureFromPathWith(Loader(), "icons/eye.png", true);
    ASSERT_NE(texture.texture, 0u);
    EXPECT_EQ(texture.width, 3);
    EXPECT_EQ(texture.height, 2);
    const DecodedIcon decoded = DecodeIconPicture((dir_ / "icons/eye.png").string(), true, 16384);
    // The texture has to hold the decoded bytes exactly, so the upload may neither premultiply the
    // alpha nor swap channels.
    EXPECT_EQ(ReadBack(texture.texture), decoded.rgba);
    EXPECT_TRUE(reports_.empty());

    const int side = MaxTextureSide();
    EXPECT_GT(side, 0);
    EXPECT_LE(side, kTextureSideCap);
}

TEST_F(IconLoading, AMissingHoverPictureFallsBackToTheNormalOneWithoutAReport) {
    SKIP_WITHOUT_TEXTURE_GL();
    WritePng(dir_ / "icons/Arrow.png", kPicture, 3, 2);
    WritePng(dir_ / "icons/Play.png", kPicture, 3, 2);
    // The hover suffix comes with one or two underscores, and both spellings have to lead back to
    // the plain name.
    for (const char* hover : {"icons/Arrow__over.png", "icons/Play_over.png"}) {
        const TextureInfo texture = LoadTextureFromPathWith(Loader(), hover, false);
        EXPECT_NE(texture.texture, 0u) << hover;
        EXPECT_EQ(texture.width, 3);
    }
    EXPECT_TRUE(reports_.empty());

    // Too large for the limit: reported under the name asked for.
    WritePng(dir_ / "icons/wide.png", std::vector<uint8_t>(40 * 4, 255), 40, 1);
    EXPECT_EQ(LoadTextureFromPathWith(Loader(32), "icons/wide.png", false), TextureInfo{});
    ASSERT_EQ(reports_.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // that leaves the wording of the reason open.
    EXPECT_EQ(reports_[0].rfind("[LoadTextureFromPath] Failed to load: icons/wide.png | Reason: ", 0), 0u);
}

TEST_F(IconLoading, LoadIconsFillsTheTableAndReportsEachMissingPicture) {
    SKIP_WITHOUT_TEXTURE_GL();
    WritePng(dir_ / "icons/Arrow.png", kPicture, 3, 2);
    WritePng(dir_ / "icons/mark.png", kPicture, 3, 2);
    WritePng(dir_ / "icons/eye.png", kPicture, 3, 2);
    // The hover picture is 2 pixels wide and the normal one 3, so the width tells a real hover
    // picture from the fallback.
    WritePng(dir_ / "icons/eye_over.png", std::vector<uint8_t>(4 * 4, 200), 2, 2);
    WritePng(dir_ / "icons/bucket.png", kPicture, 3, 2);
    WritePng(dir_ / "icons/emoji_fire.png", kPicture, 3, 2);
    LoadIconsWith(Loader());

    const IconTextures& arrow = IconTexturesOf(IconId::kArrow);
    EXPECT_NE(arrow.normal.texture, 0u);
    EXPECT_NE(arrow.hover.texture, 0u);
    EXPECT_NE(arrow.hover.texture, arrow.normal.texture);  // a second texture of the normal picture
    const IconTextures& mark = IconTexturesOf(IconId::kMark);
    EXPECT_NE(mark.hover.texture, 0u);
    EXPECT_NE(mark.hover.texture, mark.normal.texture);
    EXPECT_EQ(IconTexturesOf(IconId::kEye).hover.width, 2);
    EXPECT_NE(IconTexturesOf(IconId::kBucket).normal.texture, 0u);
    // The bucket has no hover picture on disk either, yet its hover entry stays empty, unlike the
    // arrow and the mark: the fallback does not apply to it.
    EXPECT_EQ(IconTexturesOf(IconId::kBucket).hover, TextureInfo{});
    EXPECT_EQ(IconTexturesOf(IconId::kSound), IconTextures{});
    // The eye icon is inverted at load: its red pixel reads back cyan.
    const std::vector<uint8_t> eye = ReadBack(IconTexturesOf(IconId::kEye).normal.texture);
    EXPECT_EQ(std::vector<uint8_t>(eye.begin(), eye.begin() + 4), (std::vector<uint8_t>{0, 255, 255, 255}));

    // The table keeps its eight entries in a fixed order even when their pictures are missing;
    // here just the fire picture was written.
    ASSERT_EQ(EmojiIcons().size(), 8u);
    EXPECT_EQ(EmojiIcons()[0].shortcode, ":smile:");
    EXPECT_EQ(EmojiIcons()[5].shortcode, ":fire:");
    EXPECT_NE(EmojiIcons()[5].texture.texture, 0u);
    EXPECT_EQ(EmojiIcons()[7].shortcode, ":idea:");

    // Both sound pictures missing: two lines, the second reached through the hover fallback.
    int sound_lines = 0;
    // Other absent pictures are reported in the same list, so the sound lines are picked out by
    // name. A line never names the hover file, because a failed fallback is reported under the
    // normal picture.
    for (const std::string& line : reports_) {
        if (line.find("Failed to load: icons/Sound.png | Reason: ") != std::string::npos) ++sound_lines;
        EXPECT_EQ(line.find("_over.png"), std::string::npos) << line;
    }
    EXPECT_EQ(sound_lines, 2);
}

TEST_F(IconLoading, LoadImageTextureTakesAnyReadablePictureWithinTheLimit) {
    SKIP_WITHOUT_TEXTURE_GL();
    WritePng(dir_ / "watermark.png", kPicture, 3, 2);
    const TextureInfo texture = LoadImageTexture((dir_ / "watermark.png").string());
    ASSERT_NE(texture.texture, 0u);
    EXPECT_EQ(texture.width, 3);
    EXPECT_EQ(texture.height, 2);
    const std::vector<uint8_t> pixels = ReadBack(texture.texture);
    // The comparison stops after the red and green pixels, before the transparent one, whose
    // colour need not survive loading.
    EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.begin() + 8),
              std::vector<uint8_t>(kPicture.begin(), kPicture.begin() + 8));

    EXPECT_EQ(LoadImageTexture((dir_ / "watermark.png").string(), 2), TextureInfo{});
    WriteLyingPng(dir_ / "huge.png", 20000);
    EXPECT_EQ(LoadImageTexture((dir_ / "huge.png").string()), TextureInfo{});
    EXPECT_EQ(LoadImageTexture((dir_ / "none.png").string()), TextureInfo{});
}

TEST_F(IconLoading, LayersOfARealTextureAreUploadedAndReadable) {
    SKIP_WITHOUT_TEXTURE_GL();
    std::vector<uint8_t> icon;
    for (int i = 0; i < 100; ++i) icon.insert(icon.end(), {20, 20, 20, 255});
    // Whitens the first four pixels of the top row and leaves their alpha at 255, giving a dark
    // opaque square with a small light detail.
    for (std::size_t i = 0; i < 4; ++i) icon[i * 4] = icon[i * 4 + 1] = icon[i * 4 + 2] = 255;
    const uint32_t texture = UploadRgbaTexture(icon, 10, 10);
    ASSERT_NE(texture, 0u);
    const auto [silhouette, detail_layer] = ThemedIconLayers(texture);
    ASSERT_NE(silhouette, 0u);
    ASSERT_NE(detail_layer, 0u);
    // The layers derived directly from the source pixels are the reference; those obtained through
    // the texture have to match them byte for byte.
    const IconLayerPixels expected = DeriveIconLayers(icon, 10, 10);
    EXPECT_EQ(ReadBack(silhouette), expected.silhouette);
    EXPECT_EQ(ReadBack(detail_layer), expected.detail);
}
