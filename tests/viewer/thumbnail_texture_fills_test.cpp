// The thumbnail textures written since the window last drew: a new picture
// and one written into a texture again are remembered until the next draw,
// each by its own name.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/viewer/gl_test_context.h"
#include "viewer/thumbnail_textures.h"

namespace {

TEST(ThumbnailTextureFills, TexturesWrittenSinceTheLastDrawAreNamedUntilTheNext) {
    SKIP_WITHOUT_GL();
    const std::vector<uint8_t> pixels(4 * 4 * 4, 128);
    const ThumbnailPicture picture{4, 4, kGlUnsignedByte, pixels.data(), pixels.size()};
    NoteThumbnailTexturesDrawn();
    EXPECT_FALSE(AnyThumbnailTextureFilledSinceDrawn());

    const uint32_t first = GlThumbnailTextures().Upload(picture);
    const uint32_t second = GlThumbnailTextures().Upload(picture);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    EXPECT_TRUE(ThumbnailTextureFilledSinceDrawn(first));
    EXPECT_TRUE(ThumbnailTextureFilledSinceDrawn(second));

    NoteThumbnailTexturesDrawn();
    EXPECT_FALSE(AnyThumbnailTextureFilledSinceDrawn());
    ASSERT_TRUE(RefillThumbnailTexture(second, picture));
    EXPECT_FALSE(ThumbnailTextureFilledSinceDrawn(first));
    EXPECT_TRUE(ThumbnailTextureFilledSinceDrawn(second));

    const ThumbnailPicture short_picture{4, 4, kGlUnsignedByte, pixels.data(), pixels.size() / 2};
    NoteThumbnailTexturesDrawn();
    EXPECT_FALSE(RefillThumbnailTexture(first, short_picture));
    EXPECT_FALSE(AnyThumbnailTextureFilledSinceDrawn()) << "a refused picture writes nothing";
    GlThumbnailTextures().Delete(first);
    GlThumbnailTextures().Delete(second);
}

}  // namespace
