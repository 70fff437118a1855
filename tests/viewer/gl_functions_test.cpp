/*
 * Checks the loading of the viewer's OpenGL function table and the reading of a texture back into
 * bytes. The table is shared by the whole test program, so a test that empties it or clears an
 * entry must restore it before it ends, or later tests would call null pointers. Tests that spoil
 * the table store what they saw in plain values first, restore the table, and only then check
 * those values.
 */
#include "viewer/gl_functions.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/viewer/gl_test_context.h"
#include "viewer/gl_texture_readback.h"
#include "viewer/viewer_draw.h"

namespace {

TEST(GlFunctionTable, LoadsEveryEntryWithAContextAndNoneWithout) {
    SKIP_WITHOUT_GL();
    // The reference stays bound to the one shared table, so the reload below is visible through
    // it.
    const GlFunctions& gl = Gl();
    EXPECT_NE(gl.glGenTextures, nullptr);
    EXPECT_NE(gl.glGetString, nullptr);
    EXPECT_NE(gl.glBufferStorage, nullptr);
    EXPECT_NE(gl.glGetAttribLocation, nullptr);
    EXPECT_NE(gl.glGenerateMipmap, nullptr);
    EXPECT_NE(LookUpGlFunction("glDeleteProgram"), nullptr);

    viewertest::DetachTestContext();
    // GLFW finds no functions while no context is current, so this reload must overwrite the
    // earlier pointers with null instead of keeping them.
    LoadGlFunctions(glfwGetProcAddress);
    const bool all_empty = gl.glGenTextures == nullptr && gl.glGetString == nullptr && gl.glUniform1i == nullptr &&
                           gl.glBufferStorage == nullptr && gl.glVertexAttribPointer == nullptr &&
                           gl.glGenFramebuffers == nullptr;
    viewertest::MakeTestContextCurrent();
    EXPECT_TRUE(all_empty);
    EXPECT_NE(Gl().glGenTextures, nullptr);
}

TEST(GlFunctionTable, WithoutALoaderEveryEntryIsEmpty) {
    SKIP_WITHOUT_GL();
    LoadGlFunctions(nullptr);
    const bool all_empty = Gl().glGenTextures == nullptr && Gl().glDeleteSync == nullptr;
    const bool lookup_empty = LookUpGlFunction("glDeleteShader") == nullptr;
    viewertest::MakeTestContextCurrent();
    EXPECT_TRUE(all_empty);
    EXPECT_TRUE(lookup_empty);
}

TEST(ReadTextureRgba, ReadsLevelZeroAsBytes) {
    SKIP_WITHOUT_GL();
    // Exact 0 and 1 become 0 and 255, but 0.5 * 255 = 127.5 may round either way, hence the
    // allowance of 1 below.
    const uint32_t picture = viewertest::MakeFloatPicture(
        3, 1, {{1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.5f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 0.0f}});
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadTextureRGBA(picture, width, height, bytes));
    EXPECT_EQ(width, 3);
    EXPECT_EQ(height, 1);
    const std::vector<uint8_t> want = {255, 0, 0, 255, 0, 128, 0, 255, 0, 0, 255, 0};
    ASSERT_EQ(bytes.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(bytes[i], want[i], 1) << i;
    viewertest::DeletePicture(picture);

    // The vector still holds the 12 bytes of the previous picture; equality with four bytes shows
    // it is resized, not just overwritten.
    ASSERT_TRUE(ReadTextureRGBA(BlackTexture(), width, height, bytes));
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 0, 255}));
}

TEST(ReadTextureRgba, RefusesNoTextureAndAnEmptyOneLeavingTheOutputs) {
    SKIP_WITHOUT_GL();
    int width = 7;
    int height = 9;
    std::vector<uint8_t> bytes = {1, 2, 3};
    EXPECT_FALSE(ReadTextureRGBA(0, width, height, bytes));
    // glGenTextures only reserves a name; without an image level zero has no size, so there is
    // nothing to read.
    uint32_t never_given_an_image = 0;
    Gl().glGenTextures(1, &never_given_an_image);
    EXPECT_FALSE(ReadTextureRGBA(never_given_an_image, width, height, bytes));
    Gl().glDeleteTextures(1, &never_given_an_image);
    EXPECT_EQ(width, 7);
    EXPECT_EQ(height, 9);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));
}

TEST(ReadTextureRgba, RefusesWhenTheReadBackFunctionsAreMissing) {
    SKIP_WITHOUT_GL();
    // Kept so that the shared table gets its pointer back after the refusal.
    const auto loaded = Gl().glGetTexImage;
    Gl().glGetTexImage = nullptr;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bytes;
    EXPECT_FALSE(ReadTextureRGBA(BlackTexture(), width, height, bytes));
    Gl().glGetTexImage = loaded;
}

}  // namespace
