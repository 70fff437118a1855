// The interface's font texture is sampled as the icons are (clamped at its
// edges): a software renderer compiles a drawing variant per sampling state,
// and a font texture that repeats costs one more compile in the first frames.
#include "app/loop/main_loop_tick.h"

#include <GL/gl.h>
#include <GLFW/glfw3.h>
#include <backends/imgui_impl_glfw.h>
#include <backends/imgui_impl_opengl3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "tests/support/skip_kind.h"

namespace {

class InterfaceFrameFontTexture : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) SKIP_MISSING() << "needs a display (run under xvfb-run)";
        if (!glfwInit()) SKIP_MISSING() << "GLFW could not start on this display";
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        window_ = glfwCreateWindow(64, 64, "font texture test", nullptr, nullptr);
        if (window_ == nullptr) SKIP_MISSING() << "no OpenGL 3.3 context on this display";
        glfwMakeContextCurrent(window_);
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        ASSERT_TRUE(ImGui_ImplGlfw_InitForOpenGL(window_, false));
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 130"));
        started_ = true;
    }
    void TearDown() override {
        if (started_) {
            ImGui::GetIO().Fonts = own_atlas_;
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplGlfw_Shutdown();
            ImGui::DestroyContext(context_);
        }
        if (window_ != nullptr) glfwDestroyWindow(window_);
        glfwTerminate();
    }

    // The wrap modes (s, t) of the font texture after one interface frame.
    std::pair<GLint, GLint> WrapAfterFrame() {
        BeginInterfaceFrame();
        ImGui::EndFrame();
        const auto texture = static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(ImGui::GetIO().Fonts->TexID));
        glBindTexture(GL_TEXTURE_2D, texture);
        GLint s = 0, t = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &t);
        glBindTexture(GL_TEXTURE_2D, 0);
        return {s, t};
    }

    GLFWwindow* window_ = nullptr;
    ImGuiContext* context_ = nullptr;
    ImFontAtlas* own_atlas_ = nullptr;
    bool started_ = false;
};

TEST_F(InterfaceFrameFontTexture, ClampsAtItsEdgesOnTheFirstUploadAndOnEveryNewAtlas) {
    own_atlas_ = ImGui::GetIO().Fonts;
    const std::pair<GLint, GLint> clamped{GL_CLAMP_TO_EDGE, GL_CLAMP_TO_EDGE};
    EXPECT_EQ(WrapAfterFrame(), clamped);

    // Another atlas (a theme's) is uploaded again before its first frame.
    ImFontAtlas other;
    other.AddFontDefault();
    ImGui::GetIO().Fonts = &other;
    EXPECT_EQ(WrapAfterFrame(), clamped);
    ImGui::GetIO().Fonts = own_atlas_;
    EXPECT_EQ(WrapAfterFrame(), clamped);
}

}  // namespace
