// The viewport picture: its size, fit, wheel zoom, pan and grade drags, what
// is presented, and (under a display) the picture drawn into a framebuffer.
#include "app/viewport_picture/viewport_picture.h"

#include <GLFW/glfw3.h>
#include <backends/imgui_impl_opengl3.h>
#include <gtest/gtest.h>
#include <imgui.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/framing_guides/framing_guides_view.h"
#include "app/playback/displayed_frames.h"
#include "media/readers/picture_attributes_aspect.h"
#include "app/shared_state/main_loop_state.h"
#include "model/grading_params.h"
#include "tests/support/temp_dir.h"
#include "viewer/gl_functions.h"
#include "viewer/viewer_draw_state.h"
#include "tests/support/skip_kind.h"

namespace {

// The picture point under a screen point, with the picture placed as the
// viewport places it from window position `window` and cursor `cursor`.
ViewportPoint PicturePointUnder(ViewportPoint screen, ViewportPoint window, ViewportPoint cursor, const ViewState& view,
                                PictureExtent display, PictureExtent avail) {
    // Undoes the placement: the window position and the picture's place inside the window are
    // taken off the screen point, then the zoom is divided out, so the zoom must not be zero.
    // Calling it before and after a zoom shows whether the same picture point stayed under the
    // pointer.
    const PictureExtent on_screen{display.width * view.zoom, display.height * view.zoom};
    const ViewportPoint at = PicturePlacement(cursor, view, avail, on_screen);
    return {(screen.x - window.x - at.x) / view.zoom, (screen.y - window.y - at.y) / view.zoom};
}

TEST(ViewportPictureSize, ComesBackToFullResolutionWithAspectAndRotation) {
    // A 960 x 540 frame decoded at half scale stands for 1920 x 1080, so the layout below works
    // from the full size and not from the decoded one.
    const PictureExtent full = FullResolutionSize(960, 540, 0.5f);
    EXPECT_FLOAT_EQ(full.width, 1920.0f);
    EXPECT_FLOAT_EQ(full.height, 1080.0f);

    PictureExtent display = DisplaySizeOf(full, 1.0f, 0);
    // The smaller ratio wins, so that the whole picture fits: 960 / 1920 = 0.5 against 1000 / 1080
    // = 0.93.
    EXPECT_FLOAT_EQ(FitZoom(display, {960.0f, 1000.0f}), 0.5f);

    display = DisplaySizeOf(full, 1.0f, 1);  // 90 degrees
    EXPECT_FLOAT_EQ(display.width, 1080.0f);
    EXPECT_FLOAT_EQ(display.height, 1920.0f);

    display = DisplaySizeOf({1440.0f, 1080.0f}, 1.33f, 0);  // anamorphic HD
    EXPECT_FLOAT_EQ(display.width, 1440.0f * 1.33f);
    EXPECT_FLOAT_EQ(display.height, 1080.0f);
    // A rotation of 3 swaps the sides as 1 does. The pixel aspect is applied before the swap, so
    // the stretched 1440 * 1.33 becomes the height.
    display = DisplaySizeOf({1440.0f, 1080.0f}, 1.33f, 3);
    EXPECT_FLOAT_EQ(display.width, 1080.0f);
    EXPECT_FLOAT_EQ(display.height, 1440.0f * 1.33f);

    // An empty size gives 0 and not a division by zero.
    EXPECT_FLOAT_EQ(FitZoom({0.0f, 1080.0f}, {960.0f, 1000.0f}), 0.0f);
}

TEST(ViewportPictureSize, DecodeScaleFallsBackInOrder) {
    FrameData fetched;
    fetched.scale = 0.25f;
    // The frame's own scale is taken first, 0.25. When that is 0 the next argument, 0.5, is used;
    // without a frame and with the flag off it is the last one, 0.125; and when that is 0 too the
    // result is 1, so a caller can divide by it.
    EXPECT_FLOAT_EQ(PictureDecodeScale(&fetched, true, 0.5f, 0.125f), 0.25f);
    fetched.scale = 0.0f;
    EXPECT_FLOAT_EQ(PictureDecodeScale(&fetched, true, 0.5f, 0.125f), 0.5f);
    EXPECT_FLOAT_EQ(PictureDecodeScale(nullptr, false, 0.5f, 0.125f), 0.125f);
    EXPECT_FLOAT_EQ(PictureDecodeScale(nullptr, false, 0.5f, 0.0f), 1.0f);
}

// Holds what a viewport keeps between interface frames, so each Apply acts as one frame on the
// results of those before it. The window and cursor offsets are not zero, which makes a mix-up of
// window and screen coordinates change the results.
class ViewportView : public ::testing::Test {
protected:
    void Apply(const ViewportPointer& pointer) {
        // The view, second_view_ and the grade are updated by this call; the other arguments are
        // only its inputs.
        ApplyViewportZoomAndPan(view_, second_view_, display_, avail_, Centre(), pointer, modes_, &grade_);
    }
    ViewportPoint Centre() const {
        // The middle of the picture area in screen coordinates: 100 + 0 + 500 = 600 across and 50
        // + 20 + 500 = 570 down.
        return {window_.x + cursor_.x + avail_.width / 2, window_.y + cursor_.y + avail_.height / 2};
    }
    // Gestures count only while the pointer is over the picture, so the tests that zoom, pan or
    // drag start from this pointer.
    ViewportPointer Hovered() const {
        ViewportPointer pointer;
        pointer.hovered = true;
        return pointer;
    }

    ViewState view_;
    // Starts true because zooming and refitting are expected to clear it; from false, a missing
    // write would go unseen.
    bool second_view_ = true;
    PictureExtent display_{1920.0f, 1080.0f};
    PictureExtent avail_{1000.0f, 1000.0f};
    ViewportPoint window_{100.0f, 50.0f};
    ViewportPoint cursor_{0.0f, 20.0f};
    GradeDragModes modes_;
    GradingParams grade_;
};

TEST_F(ViewportView, FitCentresThePictureAndResetsThePan) {
    // ViewState starts with fit on, so even a pointer that does nothing works out the zoom again
    // and drops this pan.
    view_.pan_x = 30.0f;
    Apply(ViewportPointer{});
    EXPECT_FLOAT_EQ(view_.zoom, 1000.0f / 1920.0f);
    EXPECT_FLOAT_EQ(view_.pan_x, 0.0f);
    const PictureExtent on_screen{display_.width * view_.zoom, display_.height * view_.zoom};
    const ViewportPoint at = PicturePlacement(cursor_, view_, avail_, on_screen);
    EXPECT_NEAR(at.x, 0.0f, 1e-3);
    // The picture is 1080 * 1000 / 1920 = 562.5 high. Half of the spare 437.5 lies above it, and
    // the cursor's 20 is added on top.
    EXPECT_NEAR(at.y, 20.0f + (1000.0f - 562.5f) / 2, 1e-3);

    // A fit that cannot be worked out keeps the zoom.
    view_.zoom = 2.0f;
    display_ = {0.0f, 0.0f};
    Apply(ViewportPointer{});
    EXPECT_FLOAT_EQ(view_.zoom, 2.0f);
}

TEST_F(ViewportView, WheelZoomsOneStepAboutThePointer) {
    ViewportPointer pointer = Hovered();
    pointer.wheel = 10.0f;  // ten notches in one frame are one step
    pointer.mouse = {420.0f, 333.0f};
    // Settles the zoom at the fit first, so that the wheel step is measured from a known value.
    Apply(ViewportPointer{});
    const float fitted = view_.zoom;
    const ViewportPoint before = PicturePointUnder(pointer.mouse, window_, cursor_, view_, display_, avail_);
    Apply(pointer);
    EXPECT_FLOAT_EQ(view_.zoom, fitted * 1.1f);
    EXPECT_FALSE(view_.fit);
    EXPECT_FALSE(second_view_);
    // The zoom alone would move the picture under the pointer. The pan has to change in the same
    // call to bring the point back, which this comparison checks.
    const ViewportPoint after = PicturePointUnder(pointer.mouse, window_, cursor_, view_, display_, avail_);
    EXPECT_NEAR(after.x, before.x, 1e-2);
    EXPECT_NEAR(after.y, before.y, 1e-2);

    pointer.wheel = -1.0f;
    pointer.mouse = {900.0f, 100.0f};
    const ViewportPoint out_before = PicturePointUnder(pointer.mouse, window_, cursor_, view_, display_, avail_);
    Apply(pointer);
    // Only the direction of the wheel counts, with a factor of 1.1 in and 0.9 out. One step each
    // way ends at 0.99 of the start, not back at it.
    EXPECT_FLOAT_EQ(view_.zoom, fitted * 1.1f * 0.9f);
    const ViewportPoint out_after = PicturePointUnder(pointer.mouse, window_, cursor_, view_, display_, avail_);
    EXPECT_NEAR(out_after.x, out_before.x, 1e-2);
    EXPECT_NEAR(out_after.y, out_before.y, 1e-2);
}

TEST_F(ViewportView, WheelZoomStaysWithinItsLimits) {
    view_.fit = false;
    ViewportPointer pointer = Hovered();
    pointer.wheel = 1.0f;
    // Unlimited, 200 steps in would multiply the zoom by about 1.9e8, and the 400 steps out by
    // about 5e-19. The zoom ends exactly on the limits because it is clamped.
    for (int step = 0; step < 200; ++step) Apply(pointer);
    EXPECT_FLOAT_EQ(view_.zoom, kMaxViewportZoom);
    pointer.wheel = -1.0f;
    for (int step = 0; step < 400; ++step) Apply(pointer);
    EXPECT_FLOAT_EQ(view_.zoom, kMinViewportZoom);
}

TEST_F(ViewportView, MiddleDragPansAndDoubleClickFitsAgain) {
    ViewportPointer pointer = Hovered();
    pointer.middle_dragging = true;
    pointer.delta = {12.0f, -5.0f};
    // The delta is one frame's movement, so two calls add up to 24 and -10. The first must also
    // turn fit off, or the refit in the second would reset the pan.
    Apply(pointer);
    Apply(pointer);
    EXPECT_FALSE(view_.fit);
    EXPECT_FLOAT_EQ(view_.pan_x, 24.0f);
    EXPECT_FLOAT_EQ(view_.pan_y, -10.0f);

    ViewportPointer outside = pointer;
    outside.hovered = false;  // the pointer elsewhere changes nothing
    Apply(outside);
    EXPECT_FLOAT_EQ(view_.pan_x, 24.0f);

    ViewportPointer double_click = Hovered();
    // Fit comes back on and the pan is cleared within the same call, without waiting for another
    // frame.
    double_click.middle_double_clicked = true;
    Apply(double_click);
    EXPECT_TRUE(view_.fit);
    EXPECT_FALSE(second_view_);
    EXPECT_FLOAT_EQ(view_.pan_x, 0.0f);
    EXPECT_FLOAT_EQ(view_.pan_y, 0.0f);
}

TEST_F(ViewportView, GradeDragsChangeTheEditGradeInsteadOfPanning) {
    modes_.exposure = true;
    modes_.gamma = true;  // exposure comes first
    ViewportPointer pointer = Hovered();
    pointer.left_dragging = true;
    pointer.delta = {10.0f, 4.0f};
    Apply(pointer);
    EXPECT_FLOAT_EQ(grade_.exposure, 0.5f);
    EXPECT_FLOAT_EQ(view_.pan_x, 0.0f);

    // The drag and its delta are unchanged, so a step that still got through would show as a
    // different exposure.
    pointer.hit_shape_pressed = true;  // a viewer control has the left button
    Apply(pointer);
    EXPECT_FLOAT_EQ(grade_.exposure, 0.5f);

    modes_ = GradeDragModes{};
    modes_.gamma = true;
    pointer = Hovered();
    // The middle button pans when no mode is on. With gamma on it grades instead, and fit stays on
    // because nothing was panned.
    pointer.middle_dragging = true;
    // A drag far longer than the range allows, so gamma stops at its lower limit, 0.01.
    pointer.delta = {-1000.0f, 0.0f};
    Apply(pointer);
    EXPECT_FLOAT_EQ(grade_.gamma, 0.01f);
    EXPECT_TRUE(view_.fit);
}

TEST(ViewportPresentKind, FollowsTheSwitchAndTheTexture) {
    struct Case {
        PresentFacts facts;
        PresentKind expected;
    };
    // Facts not named keep their defaults. no_picture wins over the ring and a valid A. ring_used
    // gives the new picture while switching even without a_valid. A held picture needs a_valid and
    // must not be on A: the same facts with on_a leave only the background. Once nothing is
    // switching, on_a needs a_valid to show the new picture.
    const Case cases[] = {
        {{.no_picture = true, .ring_used = true, .a_valid = true}, PresentKind::BackgroundOnly},
        {{.ring_used = true, .switching = true}, PresentKind::NewPicture},
        {{.hold_holding = true, .switching = true, .a_valid = true}, PresentKind::HeldPicture},
        {{.hold_holding = true, .switching = true, .a_valid = false}, PresentKind::BackgroundOnly},
        {{.hold_holding = true, .switching = true, .a_valid = true, .on_a = true}, PresentKind::BackgroundOnly},
        {{.switching = true, .a_valid = true, .on_a = true}, PresentKind::BackgroundOnly},
        {{.a_valid = false, .on_a = true}, PresentKind::BackgroundOnly},
        {{.a_valid = true, .on_a = true}, PresentKind::NewPicture},
    };
    int index = 0;
    for (const Case& c : cases) {
        // The cases have no names, so a failure is found by its index, counted from 0.
        EXPECT_EQ(ChoosePresentKind(c.facts), c.expected) << "case " << index;
        ++index;
    }
}

// ---- Drawn under a display ---------------------------------------------------------

constexpr int kDisplay = 32;  // the toolkit's smallest window

// Draws for real: a hidden GLFW window supplies the OpenGL context, Dear ImGui builds the frame
// and the pixels are read back from a framebuffer. SetUp can skip part of the way through and
// TearDown still runs, so the members start out null and are checked before they are released.
class ViewportDrawing : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) SKIP_MISSING() << "needs a display: the drawing test runs under xvfb-run";
        if (!glfwInit()) SKIP_MISSING() << "GLFW could not start on this display";
        // Hints affect only windows created after them, so they come before glfwCreateWindow. The
        // window is never shown; it is there to carry the context.
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
        glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
        glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
        window_ = glfwCreateWindow(8, 8, "viewport picture test", nullptr, nullptr);
        if (!window_) SKIP_MISSING() << "no OpenGL 3.3 core context on this display";
        // The context must be current before any function is looked up, since glfwGetProcAddress
        // needs one, and the functions must be loaded before the ImGui backend and the drawing use
        // OpenGL.
        glfwMakeContextCurrent(window_);
        LoadGlFunctions(glfwGetProcAddress);
        read_pixels_ = reinterpret_cast<decltype(read_pixels_)>(glfwGetProcAddress("glReadPixels"));
        ASSERT_NE(read_pixels_, nullptr);

        // Made current here: a context an earlier case left current keeps
        // its own style (a scaled one sizes the window past the display).
        context_ = ImGui::CreateContext();
        ImGui::SetCurrentContext(context_);
        ImGui::GetIO().IniFilename = nullptr;  // a test leaves no imgui.ini behind
        // No platform backend runs here to tell ImGui its size, so it is set by hand to match the
        // framebuffer in DrawFrame.
        ImGui::GetIO().DisplaySize = ImVec2(kDisplay, kDisplay);
        ASSERT_TRUE(ImGui_ImplOpenGL3_Init("#version 130"));
        MainViewerDrawState() = ViewerDrawState{};  // no viewer program: the plain image
        // Square pixels and no guides' mask over the picture, whatever an
        // earlier case chose, its frame said or its playlist held.
        SetPixelAspectMode(0);
        ReplaceCurrentFrameMetadata({});
        ApplyFramingGuides(FramingGuides{});
    }
    void TearDown() override {
        // The order matters: the backend shuts down while its ImGui context exists, the texture is
        // deleted while the OpenGL context is still current, and the window that owns that context
        // goes last.
        if (context_) {
            ImGui_ImplOpenGL3_Shutdown();
            ImGui::DestroyContext(context_);
        }
        if (shown_.track_a.texture != 0) {
            const GLuint texture = shown_.track_a.texture;
            Gl().glDeleteTextures(1, &texture);
        }
        if (window_) glfwDestroyWindow(window_);
    }

    // One interface frame with the picture in a borderless "Viewport" window
    // over the whole display, rendered into an RGBA8 framebuffer.
    std::vector<uint8_t> DrawFrame(MainLoopState& state, ViewportPictureState& picture) {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui::NewFrame();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(ImVec2(kDisplay, kDisplay));
        // Without padding and border the picture gets the whole 32 x 32 area, which the exact zoom
        // in the test depends on. PopStyleVar(2) has to match these two pushes.
        ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
        ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
        ImGui::Begin("Viewport", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground);
        ViewportPictureInputs inputs;
        inputs.playable_frame_count = 1;
        DrawViewportPicture(state, shown_, picture, inputs);
        ImGui::End();
        ImGui::PopStyleVar(2);
        // This only finishes the draw data. The drawing into OpenGL comes with
        // ImGui_ImplOpenGL3_RenderDrawData, after the framebuffer is bound.
        ImGui::Render();

        GlFunctions& gl = Gl();
        GLuint target = 0;
        GLuint framebuffer = 0;
        gl.glGenTextures(1, &target);
        gl.glBindTexture(GL_TEXTURE_2D, target);
        gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kDisplay, kDisplay, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target, 0);
        gl.glViewport(0, 0, kDisplay, kDisplay);
        // Blue is none of the test picture's four colours, so a pixel the picture missed cannot
        // pass for one it covered.
        gl.glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
        gl.glClear(GL_COLOR_BUFFER_BIT);
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
        std::vector<uint8_t> pixels(static_cast<size_t>(kDisplay) * kDisplay * 4);
        // Must run while the framebuffer is still bound. A row is 32 * 4 = 128 bytes, a multiple
        // of four, so the default pack alignment adds no padding and the buffer size is exact.
        read_pixels_(0, 0, kDisplay, kDisplay, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        gl.glBindFramebuffer(GL_FRAMEBUFFER, 0);
        gl.glDeleteFramebuffers(1, &framebuffer);
        gl.glDeleteTextures(1, &target);
        return pixels;
    }
    // RGBA of the pixel at (x, y) counted from the top.
    std::vector<int> At(const std::vector<uint8_t>& pixels, int x, int y) const {
        // OpenGL returns the bottom row first, so row y from the top is row kDisplay - 1 - y in
        // the buffer. The pixel (1, 1) is in row 30, at byte (30 * 32 + 1) * 4 = 3844.
        const size_t at = (static_cast<size_t>(kDisplay - 1 - y) * kDisplay + x) * 4;
        return {pixels[at], pixels[at + 1], pixels[at + 2], pixels[at + 3]};
    }

    GLFWwindow* window_ = nullptr;
    ImGuiContext* context_ = nullptr;
    void(GLAPIENTRY* read_pixels_)(GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void*) = nullptr;
    // Keeps the uploaded texture from one DrawFrame to the next; TearDown deletes it.
    DisplayedFramesState shown_;
};

TEST_F(ViewportDrawing, AnUploadedFrameFillsTheFittedViewport) {
    // 2 x 2 RGBA8, top row red green, bottom row white black.
    FrameData frame;
    frame.state = kFrameStateReady;
    frame.width = 2;
    frame.height = 2;
    frame.gl_type = kGlUnsignedByte;
    frame.pixels = std::make_shared<std::vector<uint8_t>>(
        std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255});
    frame.byte_size = 16;
    // Stops the test on failure, since without a texture the pixel checks below would mean
    // nothing.
    ASSERT_TRUE(UploadPictureToTexture(shown_.track_a, frame));
    EXPECT_EQ(shown_.track_a.width, 2);
    // The texture alone is not enough: whether there is a picture and the size it is shown at are
    // separate facts, set here by hand.
    shown_.has_picture_a = true;
    shown_.shown_width_a = 2;
    shown_.shown_height_a = 2;

    MainLoopState state;
    state.shown_frame_a = 0;
    ViewportPictureState picture;
    const std::vector<uint8_t> pixels = DrawFrame(state, picture);

    EXPECT_EQ(picture.present_kind, PresentKind::NewPicture);
    EXPECT_TRUE(picture.picture_drawn);
    // The 2 x 2 picture fills 32 x 32, so 32 / 2 = 16 and each of its pixels covers a 16 x 16
    // block. The points read below lie one pixel in from the corners, far from where the blocks
    // meet.
    EXPECT_FLOAT_EQ(state.view.zoom, 16.0f);
    EXPECT_FLOAT_EQ(state.picture_rect.width, 32.0f);
    EXPECT_EQ(At(pixels, 1, 1), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(At(pixels, 30, 1), (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(At(pixels, 1, 30), (std::vector<int>{255, 255, 255, 255}));
    EXPECT_EQ(At(pixels, 30, 30), (std::vector<int>{0, 0, 0, 255}));

    // A picture too small to be valid leaves only the background.
    shown_.shown_width_a = 1;
    // The texture and has_picture_a are as before; the shown width of 1 alone makes the picture
    // invalid.
    DrawFrame(state, picture);
    EXPECT_EQ(picture.present_kind, PresentKind::BackgroundOnly);
    EXPECT_FALSE(picture.picture_drawn);
}

TEST(ViewportPictureDrag, TheFirstModeOnWins) {
    // The result is the position of the first flag that is on, counted from 1, or 0 when none is.
    EXPECT_EQ(DragAdjustMode(false, false, false, false), 0);
    EXPECT_EQ(DragAdjustMode(false, true, true, false), 2);
    EXPECT_EQ(DragAdjustMode(true, true, true, true), 1);
    EXPECT_EQ(DragAdjustMode(false, false, false, true), 4);
}

// Frame by frame: where the press began decides, not where the pointer is now.
TEST(ViewportPictureDrag, OnlyAPressThatBeganOnThePictureDragsIt) {
    struct Frame {
        PictureDragFacts facts;  // pressed, down, past the threshold, over the picture
        bool dragging;
    };
    // In the first gesture the press frame does not drag yet, as the threshold is not passed;
    // leaving the picture later does not end the drag, but the release does. In the last one the
    // press is past the threshold at once and drags in the same frame, and the second press must
    // replace what was remembered of the first.
    const struct {
        const char* gesture;
        std::vector<Frame> frames;
    } cases[] = {
        {"pressed on the picture, moved off it and back",
         {{{true, true, false, true}, false},
          {{false, true, true, true}, true},
          {{false, true, true, false}, true},
          {{false, true, true, true}, true},
          {{false, false, false, true}, false}}},
        {"pressed on a panel, moved onto the picture",
         {{{true, true, false, false}, false}, {{false, true, true, true}, false}, {{false, true, true, true}, false}}},
        {"a click on the picture that never moved",
         {{{true, true, false, true}, false}, {{false, false, false, true}, false}}},
        {"released, then the next press on a panel",
         {{{true, true, true, true}, true}, {{false, false, false, true}, false}, {{true, true, true, false}, false}}},
    };
    for (const auto& gesture : cases) {
        // Each gesture starts idle, and the state returned for one frame goes into the next. That
        // is how a later frame knows where the press began, since its own facts tell only where
        // the pointer is now.
        PictureDrag drag;
        for (size_t frame = 0; frame < gesture.frames.size(); ++frame) {
            drag = FollowPictureDrag(drag, gesture.frames[frame].facts);
            EXPECT_EQ(drag.dragging, gesture.frames[frame].dragging) << gesture.gesture << ", frame " << frame;
        }
    }
}

}  // namespace
