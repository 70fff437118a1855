// The OpenGL uploader of the layer cache, on a hidden window (under Xvfb).
#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "ui/toolkit/layer_texture_cache.h"
#include "tests/support/skip_kind.h"

namespace {

// Gives each test a current OpenGL context from an invisible window, or skips it where none can be
// had. TearDown runs after a skip too, which is why it checks window_ for null; glfwTerminate does
// nothing if GLFW never started.
class HiddenGlWindow : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') SKIP_MISSING() << "needs a display (run under xvfb-run)";
        if (!glfwInit()) SKIP_MISSING() << "GLFW could not start on this display";
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        window_ = glfwCreateWindow(8, 8, "layer textures", nullptr, nullptr);
        if (window_ == nullptr) SKIP_MISSING() << "no OpenGL context on this display";
        // GL calls act on the current context, so this has to come before the uploader is used.
        glfwMakeContextCurrent(window_);
    }
    void TearDown() override {
        if (window_ != nullptr) glfwDestroyWindow(window_);
        glfwTerminate();
    }
    GLFWwindow* window_ = nullptr;
};

TEST_F(HiddenGlWindow, UploadsWhiteCoverageTextureAndDeletesIt) {
    const std::shared_ptr<LayerTextureUploader> uploader = MakeGlLayerTextureUploader();
    // 3 x 1: an odd row length checks the unpack alignment of 1.
    const uint32_t name = uploader->Create(CoverageToRgba({0.0f, 0.5f, 1.0f}), 3, 1);
    ASSERT_NE(name, 0u);
    // A generated name becomes a texture once it has been bound, so this shows that Create did
    // more than reserve a name.
    ASSERT_TRUE(glIsTexture(name));
    GLint filter = 0;
    GLint wrap = 0;
    GLint width = 0;
    // The queries below read the bound texture, so the test binds it itself and does not rely on
    // what Create leaves bound.
    glBindTexture(GL_TEXTURE_2D, name);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &filter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    EXPECT_EQ(filter, GL_NEAREST);
    EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
    EXPECT_EQ(width, 3);
    unsigned char texels[12] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    const unsigned char want[12] = {255, 255, 255, 0, 255, 255, 255, 128, 255, 255, 255, 255};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(texels[i], want[i]) << i;
    uploader->Delete(name);
    EXPECT_FALSE(glIsTexture(name));
}

}  // namespace
