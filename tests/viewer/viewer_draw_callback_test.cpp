// The picture drawn through the interface library's own renderer, as the
// viewer window and the off-screen renders add it to a draw list.
#include "viewer/viewer_draw_callback.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/viewer/gl_test_context.h"
#include "viewer/gl_functions.h"
#include "viewer/viewer_draw_cdl_refresh.h"

namespace {

using viewertest::Rgba;

constexpr int kDisplay = 8;

bool NearInRgb(const Rgba& a, const Rgba& b) {
    for (int c = 0; c < 3; ++c) {
        if (std::fabs(a[c] - b[c]) > 2e-3f) return false;
    }
    return true;
}

class InterfaceDraw : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_GL();
        context_ = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;  // a test leaves no imgui.ini behind
        ImGui::GetIO().DisplaySize = ImVec2(kDisplay, kDisplay);
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 130"));
        // Top row 1 2, bottom row 3 4, told apart by their red; linear in and out.
        picture_ =
            viewertest::MakeFloatPicture(2, 2, {{0.1f, 0, 0, 1}, {0.2f, 0, 0, 1}, {0.3f, 0, 0, 1}, {0.4f, 0, 0, 1}});
        state_.program = viewertest::ViewerProgram();
        state_.grade_a.input_space = kInputLinearAcescg;
        state_.grade_a.display_space = kDisplayLinearAcescg;
        state_.grade_a.exposure = 1.0f;
        state_.flip_horizontal = true;
    }
    void TearDown() override {
        if (!context_) return;
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(context_);
        viewertest::DeletePicture(picture_);
        SetViewerCdlStateUpdater(nullptr);
        MainViewerDrawState() = ViewerDrawState{};
    }

    // One interface frame whose background list holds the callback, the
    // image over (0, 0)-(size, size) and the reset of the render state.
    std::vector<Rgba> RenderFrame(ImDrawCallback callback, void* data, float size) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        list->AddCallback(callback, data);
        list->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(picture_)), ImVec2(0, 0),
                       ImVec2(size, size));
        list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
        ImGui::Render();
        viewertest::FloatTarget target(kDisplay, kDisplay);
        target.Bind();
        Gl().glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        Gl().glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        return target.Read();
    }
    Rgba At(const std::vector<Rgba>& pixels, int x, int y) { return pixels[static_cast<size_t>(y) * kDisplay + x]; }

    ImGuiContext* context_ = nullptr;
    uint32_t picture_ = 0;
    ViewerDrawState state_;
};

TEST_F(InterfaceDraw, TheViewerCallbackGradesAndOrientsTheInterfaceImage) {
    const std::vector<Rgba> out = RenderFrame(DrawViewerPicture, &state_, kDisplay);
    // Mirrored and one stop up: top row 0.4 0.2, bottom row 0.8 0.6.
    EXPECT_TRUE(NearInRgb(At(out, 1, 1), {0.4f, 0, 0, 1}));
    EXPECT_TRUE(NearInRgb(At(out, 6, 1), {0.2f, 0, 0, 1}));
    EXPECT_TRUE(NearInRgb(At(out, 1, 6), {0.8f, 0, 0, 1}));
    EXPECT_TRUE(NearInRgb(At(out, 6, 6), {0.6f, 0, 0, 1}));
}

TEST_F(InterfaceDraw, OnlyTheMainStateRefreshesItsCdlBeforeDrawing) {
    int refreshes = 0;
    SetViewerCdlStateUpdater([&refreshes] {
        ++refreshes;
        MainViewerDrawState().grade_a.exposure = 2.0f;
    });
    RenderFrame(DrawViewerPicture, &state_, kDisplay);
    EXPECT_EQ(refreshes, 0);

    MainViewerDrawState() = state_;
    const std::vector<Rgba> out = RenderFrame(DrawViewerPicture, &MainViewerDrawState(), kDisplay);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(NearInRgb(At(out, 1, 1), {0.8f, 0, 0, 1}));  // drawn after the refresh
}

TEST_F(InterfaceDraw, TheOffScreenCallbackUsesTheTargetsOwnProjection) {
    // The interface's display is 8x8; the picture's own target is 4x4 at the
    // origin, so its quad of 4x4 fills the whole framebuffer.
    ViewerTargetCallbackData data{&state_, 4.0f, 4.0f};
    std::vector<Rgba> out = RenderFrame(ViewerDrawCallback, &data, 4.0f);
    EXPECT_TRUE(NearInRgb(At(out, 1, 1), {0.4f, 0, 0, 1}));
    EXPECT_TRUE(NearInRgb(At(out, 6, 6), {0.6f, 0, 0, 1}));

    // The plain callback keeps the interface's projection: a quarter of the display.
    out = RenderFrame(DrawViewerPicture, &state_, 4.0f);
    EXPECT_TRUE(NearInRgb(At(out, 1, 1), {0.4f, 0, 0, 1}));
    EXPECT_TRUE(NearInRgb(At(out, 6, 6), {0.0f, 0, 1, 1}));
}

}  // namespace
