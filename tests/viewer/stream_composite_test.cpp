// The guest stream's frame: the graded viewer picture over the picture
// rectangle when the target has one ready, nothing else.
#include "viewer/stream_composite.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/viewer/gl_test_context.h"
#include "viewer/gl_functions.h"

namespace {

using viewertest::Rgba;

// Compose puts the picture at 2,2 with a size of 4 by 4, so pixels 2 to 5 are covered and a border
// of two stays clear on every side.
constexpr int kFrame = 8;

// Compares red, green and blue; alpha is left out.
bool CompositeNear(const Rgba& a, const Rgba& b) {
    for (int c = 0; c < 3; ++c) {
        if (std::fabs(a[c] - b[c]) > 2e-3f) return false;
    }
    return true;
}

ImTextureID TextureId(uint32_t texture) { return reinterpret_cast<ImTextureID>(static_cast<intptr_t>(texture)); }

class StreamComposite : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_GL();
        context_ = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ImGui::GetIO().DisplaySize = ImVec2(64, 64);  // the interface's own display, not the stream's
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 130"));
        // The backend builds its GL objects in its NewFrame, so one empty frame is run before
        // anything is drawn.
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        ImGui::EndFrame();
        picture_ = viewertest::MakeFloatPicture(1, 1, {{0.25f, 0.0f, 0.0f, 1.0f}});
        state_.program = viewertest::ViewerProgram();
        // With the same linear space in and out, exposure alone changes the colour: one stop turns
        // 0.25 into 0.25 * 2 = 0.5.
        state_.grade_a.input_space = kInputLinearAcescg;
        state_.grade_a.display_space = kDisplayLinearAcescg;
        state_.grade_a.exposure = 1.0f;
    }
    void TearDown() override {
        // TearDown also runs after a skip in SetUp, when there is no context to destroy.
        if (!context_) return;
        viewertest::DeletePicture(picture_);
        // The backend keeps its data in the current context, so it shuts down before the context
        // goes.
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(context_);
    }

    std::vector<Rgba> Compose(const StreamCompositeTarget& target) {
        viewertest::FloatTarget frame(kFrame, kFrame);
        frame.Bind();
        // Blue marks what the callback did not touch; the red test picture has none of it.
        Gl().glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        Gl().glClear(GL_COLOR_BUFFER_BIT);
        StreamCompositeCallback(target, StreamPictureRect{2, 2, 4, 4}, kFrame, kFrame);
        return frame.Read();
    }
    static Rgba At(const std::vector<Rgba>& pixels, int x, int y) {
        return pixels[static_cast<size_t>(y) * kFrame + x];
    }

    ImGuiContext* context_ = nullptr;
    uint32_t picture_ = 0;
    ViewerDrawState state_;
};

TEST_F(StreamComposite, AReadyPictureIsGradedOverThePictureRectangleOnly) {
    StreamCompositeTarget target;
    target.picture = StreamViewerPicture{&state_, TextureId(picture_), true};
    std::vector<Rgba> out = Compose(target);
    EXPECT_TRUE(CompositeNear(At(out, 3, 3), {0.5f, 0, 0, 1}));  // one stop up
    EXPECT_TRUE(CompositeNear(At(out, 0, 0), {0, 0, 1, 1}));
    EXPECT_TRUE(CompositeNear(At(out, 7, 7), {0, 0, 1, 1}));

    target.picture.ready = false;  // not ready: nothing is drawn
    out = Compose(target);
    EXPECT_TRUE(CompositeNear(At(out, 3, 3), {0, 0, 1, 1}));
}

}  // namespace
