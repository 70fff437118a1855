// The viewer's colour pass kept between frames: a pass drawn by two frames in
// a row is kept, a frame whose pass inputs are unchanged then draws the kept
// pixels, and a change of any input draws the pass.
#include "viewer/viewer_pass_cache.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/viewer/gl_test_context.h"
#include "viewer/gl_functions.h"
#include "viewer/viewer_draw_callback.h"

namespace {

using viewertest::Rgba;

constexpr int kPassDisplay = 16;

// What one frame draws: the picture's quad, its clip, the display and the
// colour under it.
struct FrameInputs {
    ImVec2 quad_min{1.3f, 2.6f};  // fractional corners: zoomed and panned
    ImVec2 quad_max{14.2f, 13.7f};
    ImVec4 clip{0.0f, 0.0f, kPassDisplay, kPassDisplay};
    float display = kPassDisplay;
    Rgba under{0.0f, 0.0f, 1.0f, 1.0f};
    uint32_t texture = 0;
};

class KeptViewerPass : public ::testing::Test {
protected:
    void SetUp() override {
        SKIP_WITHOUT_GL();
        context_ = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 130"));
        picture_ = viewertest::MakeFloatPicture(
            2, 2, {{0.1f, 0, 0, 1}, {0.2f, 0.5f, 0, 1}, {0.3f, 0, 0.7f, 1}, {0.4f, 1, 0, 1}});
        other_picture_ = viewertest::MakeFloatPicture(1, 1, {{0.9f, 0.1f, 0.2f, 1}});
        RestoreInputs();
    }
    // The inputs of the first frame, and no kept pass.
    void RestoreInputs() {
        frame_ = FrameInputs{};
        frame_.texture = picture_;
        state_ = ViewerDrawState{};
        state_.program = viewertest::ViewerProgram();
        state_.grade_a.input_space = kInputLinearAcescg;
        state_.grade_a.display_space = kDisplayLinearAcescg;
        sources_ = {&state_, 1};
        MainViewerViewSwitches() = ViewerViewSwitches{};
        ResetViewerPassCacheForTests();
    }
    void TearDown() override {
        if (!context_) return;
        ImGui_ImplOpenGL3_Shutdown();
        ImGui::DestroyContext(context_);
        viewertest::DeletePicture(picture_);
        viewertest::DeletePicture(other_picture_);
        MainViewerViewSwitches() = ViewerViewSwitches{};
        ResetViewerPassCacheForTests();
    }

    // One interface frame: the callback before the quad, the quad, the keep
    // and the interface's reset, as the viewport adds them.
    std::vector<Rgba> Render(ImDrawCallback before, void* data) {
        ImGui::GetIO().DisplaySize = ImVec2(frame_.display, frame_.display);
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        list->PushClipRect(ImVec2(frame_.clip.x, frame_.clip.y), ImVec2(frame_.clip.z, frame_.clip.w));
        list->AddCallback(before, data);
        list->AddImage(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(frame_.texture)), frame_.quad_min,
                       frame_.quad_max);
        list->AddCallback(KeepViewerPass, nullptr);
        list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
        list->PopClipRect();
        ImGui::Render();
        const int size = static_cast<int>(frame_.display);
        viewertest::FloatTarget target(size, size);
        target.Bind();
        Gl().glClearColor(frame_.under[0], frame_.under[1], frame_.under[2], frame_.under[3]);
        Gl().glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        return target.Read();
    }
    std::vector<Rgba> RenderCached() { return Render(DrawViewerPassOrCopy, &sources_); }
    // The same frame drawn by the pass alone, as before any keeping.
    std::vector<Rgba> RenderPassOnly() { return Render(DrawViewerPicture, &state_); }

public:  // the table of changes reaches these
    ImGuiContext* context_ = nullptr;
    uint32_t picture_ = 0;
    uint32_t other_picture_ = 0;
    ViewerDrawState state_;
    ViewerPassSources sources_;
    FrameInputs frame_;
};

TEST_F(KeptViewerPass, AnUnchangedFrameDrawsTheKeptPixelsOverExactlyThePassesQuad) {
    RenderCached();
    RenderCached();
    // Another colour under the picture shows whether the copy covers more or
    // fewer pixels than the pass did at the quad's fractional edges.
    frame_.under = {0.0f, 1.0f, 0.0f, 1.0f};
    const std::vector<Rgba> kept = RenderCached();
    EXPECT_EQ(ViewerPassCountsForTests().passes, 2u);
    EXPECT_EQ(ViewerPassCountsForTests().copies, 1u);
    EXPECT_EQ(kept, RenderPassOnly());
}

// The copy aside waits for a second frame of the same pass: the first frame
// of a picture, a start's first picture among them, draws the pass alone.
TEST_F(KeptViewerPass, APassIsCopiedAsideOnlyWhenTheNextFrameDrawsItAgain) {
    RenderCached();
    EXPECT_EQ(ViewerPassCountsForTests().keeps, 0u);
    RenderCached();
    EXPECT_EQ(ViewerPassCountsForTests().passes, 2u);
    EXPECT_EQ(ViewerPassCountsForTests().keeps, 1u);
    EXPECT_EQ(ViewerPassCountsForTests().copies, 0u);
}

TEST_F(KeptViewerPass, EveryInputOfThePassDrawsItAgain) {
    struct Change {
        std::string name;
        std::function<void(KeptViewerPass&)> apply;
    };
    using F = KeptViewerPass;
    const std::vector<Change> changes = {
        {"grade of A", [](F& t) { t.state_.grade_a.exposure = 1.0f; }},
        {"channel mask of A", [](F& t) { t.state_.grade_a.mask = 1; }},
        {"grade of B", [](F& t) { t.state_.grade_b.gamma = 2.0f; }},
        {"CDL of A switched on", [](F& t) { t.state_.cdl_a_on = true; }},
        {"CDL values of B", [](F& t) { t.state_.cdl_b.slope[0] = 2.0f; }},
        {"view LUT switched on", [](F& t) { t.state_.view_lut_on = true; }},
        {"view LUT's texture", [](F& t) { t.state_.view_lut_texture = t.other_picture_; }},
        {"picture of B", [](F& t) { t.state_.texture_b = t.other_picture_; }},
        {"placement of B", [](F& t) { t.state_.place_b.scale_x = 0.5f; }},
        {"compare mode", [](F& t) { t.state_.ab_compare = 1; }},
        {"wipe position", [](F& t) { t.state_.wipe_position = 0.25f; }},
        {"wipe angle", [](F& t) { t.state_.wipe_angle_deg = 90.0f; }},
        {"wipe orientation", [](F& t) { t.state_.wipe_vertical = 1; }},
        {"horizontal flip", [](F& t) { t.state_.flip_horizontal = true; }},
        {"vertical flip", [](F& t) { t.state_.flip_vertical = true; }},
        {"rotation", [](F& t) { t.state_.rotation = 1; }},
        {"difference switch", [](F& t) { MainViewerViewSwitches().wipe_difference = true; }},
        {"true difference", [](F& t) { MainViewerViewSwitches().true_difference = true; }},
        {"difference gain", [](F& t) { MainViewerViewSwitches().difference_gain = 4; }},
        {"clipping marks", [](F& t) { MainViewerViewSwitches().show_clipping = true; }},
        {"before/after",
         [](F& t) {
             t.state_.grade_a.exposure = 1.0f;
             MainViewerViewSwitches().show_before = true;
         }},
        {"a new picture on the same texture", [](F& t) { ++t.sources_.pictures; }},
        {"another texture of A", [](F& t) { t.frame_.texture = t.other_picture_; }},
        {"pan", [](F& t) { t.frame_.quad_min.x += 0.5f, t.frame_.quad_max.x += 0.5f; }},
        {"zoom",
         [](F& t) {
             t.frame_.quad_max = {15.0f, 15.5f};
         }},
        {"viewer's room",
         [](F& t) {
             t.frame_.clip = {2.0f, 0.0f, 12.0f, 16.0f};
         }},
        {"display", [](F& t) { t.frame_.display = 12.0f; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        RestoreInputs();
        RenderCached();
        RenderCached();
        RenderCached();
        ASSERT_EQ(ViewerPassCountsForTests().copies, 1u);
        change.apply(*this);
        const std::vector<Rgba> changed = RenderCached();
        EXPECT_EQ(ViewerPassCountsForTests().passes, 3u);
        EXPECT_EQ(ViewerPassCountsForTests().copies, 1u);
        EXPECT_EQ(changed, RenderPassOnly());
    }
}

TEST_F(KeptViewerPass, PlaybackDrawsEachNewPictureOnceAndKeepsTheLast) {
    for (int frame = 0; frame < 3; ++frame) {
        ++sources_.pictures;
        RenderCached();
    }
    EXPECT_EQ(ViewerPassCountsForTests().passes, 3u);
    EXPECT_EQ(ViewerPassCountsForTests().keeps, 0u);
    EXPECT_EQ(ViewerPassCountsForTests().copies, 0u);
    RenderCached();  // paused: the last picture is kept
    EXPECT_EQ(ViewerPassCountsForTests().keeps, 1u);
    RenderCached();
    EXPECT_EQ(ViewerPassCountsForTests().copies, 1u);
}

}  // namespace
