// The pixel upload ring on the display's OpenGL: sizes, turns, the Intel
// safe mode's plain buffers, and a texture that reads the streamed bytes.
#include "viewer/pixel_upload_ring.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/viewer/gl_test_context.h"
#include "viewer/gl_functions.h"
#include "viewer/gpu_capabilities.h"

namespace {

TEST(PixelUploadRing, BuffersAreRoundedUpUsedInTurnAndNeverShrunk) {
    SKIP_WITHOUT_GL();
    GlFunctions& gl = Gl();
    PixelUploadRing ring;
    const std::vector<uint8_t> hd(1920u * 1080u * 3u, 7);
    ASSERT_TRUE(ring.Upload(hd.data(), hd.size()));
    EXPECT_EQ(ring.capacity, (hd.size() + 4095) / 4096 * 4096);
    EXPECT_NE(ring.buffers[0], 0u);
    EXPECT_NE(ring.buffers[1], 0u);
    EXPECT_TRUE(ring.persistent);
    EXPECT_EQ(ring.current, 0);
    GLint bound = 0;
    gl.glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), ring.buffers[0]);
    ring.Fence();
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);

    const GLuint first = ring.buffers[0];
    const std::vector<uint8_t> small(64u * 64u * 3u, 9);
    ASSERT_TRUE(ring.Upload(small.data(), small.size()));
    EXPECT_EQ(ring.current, 1);
    EXPECT_EQ(ring.buffers[0], first) << "a smaller frame reuses the buffers";
    ring.Fence();
    // The third upload waits for the first one's fence, then takes its buffer again.
    ASSERT_TRUE(ring.Upload(small.data(), small.size()));
    EXPECT_EQ(ring.current, 0);
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    ring.Release();
    EXPECT_EQ(ring.buffers[0], 0u);
}

TEST(PixelUploadRing, TheSafeModeStreamsPlainBuffersThatTheTextureReads) {
    SKIP_WITHOUT_GL();
    GlFunctions& gl = Gl();
    SetSafeTextureUploadMode(true);
    PixelUploadRing ring;
    std::vector<uint8_t> pixels(4u * 2u * 3u);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 10);
    ASSERT_TRUE(ring.Upload(pixels.data(), pixels.size()));
    EXPECT_FALSE(ring.persistent);
    EXPECT_EQ(ring.mapped[0], nullptr);

    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 4, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);
    ring.Fence();
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    std::vector<uint8_t> back(pixels.size(), 0);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl.glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back.data());
    EXPECT_EQ(back, pixels);
    gl.glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl.glDeleteTextures(1, &texture);
    ring.Release();
    SetSafeTextureUploadMode(false);
}

}  // namespace
