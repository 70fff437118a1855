/*
 * Feeds the scopes from the viewer in two ways. ScheduleScopesReadback cuts the picture's screen
 * rectangle to its visible part, turns it into framebuffer pixels and plants a callback in the
 * window's draw list; when the renderer reaches it, the engine is asked to capture that rectangle.
 * PublishPointerSample works on the CPU instead: it runs the frame's pixel under the mouse through
 * the shown grade and writes the result to the viewer probe. Both read the current ImGui window's
 * clip rectangle, so they must be called while that window is being built.
 */
#include "app/colour_panel/scopes_capture.h"

#include <GLFW/glfw3.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "app/shared_state/main_loop_state.h"
#include "app/colour_panel/scopes_probe.h"
#include "colour/grade_cpu.h"
#include "media/gpu/read_frame_pixel.h"
#include "platform/main_thread.h"
#include "playback/playlist_rows/playlist_access.h"
#include "viewer/scopes_engine.h"
#include "viewer/viewer_draw_state.h"

namespace {

// One read-back per interface frame: the callback's rectangle and the count
// of the picture in it wait here until the renderer reaches them.
int32_t g_capture_rect[4] = {0, 0, 0, 0};
uint64_t g_capture_picture = 0;

void CaptureCallback(const ImDrawList*, const ImDrawCmd* command) {
    int32_t rect[4];
    std::copy_n(static_cast<const int32_t*>(command->UserCallbackData), 4, rect);
    TheScopesEngine().CaptureViewport(rect, glfwGetTime(), g_capture_picture);
}

// All that decides what the rectangle shows. A field added here joins the comparison by itself,
// through the defaulted operator==.
struct PictureInRect {
    ViewerDrawState draw;
    ViewerViewSwitches switches;
    uint32_t texture = 0;
    int32_t frame = -1;
    uint64_t pictures = 0;
    int32_t row = -1;  // a new row may reuse the old texture's name and frame number
    std::array<int32_t, 4> rect{};
    bool operator==(const PictureInRect&) const = default;
};

// A count that moves whenever the picture in the rectangle changed.
uint64_t PictureCount(const ScopesShownPicture& shown, const int32_t rect[4]) {
    static PictureInRect last;
    DOVRANE_MAIN_THREAD_STATIC(last);
    static uint64_t count = 0;
    DOVRANE_MAIN_THREAD_STATIC(count);
    PictureInRect now{shown.draw != nullptr ? *shown.draw : ViewerDrawState{},
                      MainViewerViewSwitches(),
                      shown.texture,
                      shown.frame,
                      shown.pictures,
                      CurrentRowIndex(),
                      {rect[0], rect[1], rect[2], rect[3]}};
    // An unchanged picture keeps its count, however many interface frames draw it.
    if (!(now == last)) {
        ++count;
        last = std::move(now);
    }
    return count;
}

bool Finite3(const float v[3]) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

bool HasPixels(const FrameDataPtr& frame) { return frame && frame->pixels; }

}  // namespace

// Takes a cut measured from the top left in interface units and gives x, y, width and height in
// pixels from the bottom left, as OpenGL counts. With scale 2 and a 200 by 100 framebuffer, left
// 10, right 60, top 5, bottom 30 become 20, 40, 100, 50. On false, `rect` is left untouched.
bool FramebufferRectOf(const FramebufferCut& c, int32_t rect[4]) {
    const int32_t W = c.framebuffer_width, H = c.framebuffer_height;
    if (W < 1 || H < 1 || c.right <= c.left || c.bottom <= c.top) return false;
    const int32_t x0 = std::max(static_cast<int32_t>(std::floor(c.left * c.scale_x)), 0);
    const int32_t x1 = std::min(static_cast<int32_t>(std::floor(c.right * c.scale_x)), W);
    const int32_t y0 = std::max(static_cast<int32_t>(std::floor(c.top * c.scale_y)), 0);
    const int32_t y1 = std::min(static_cast<int32_t>(std::floor(c.bottom * c.scale_y)), H);
    // Checked again after clamping: a cut wholly outside the framebuffer, or thinner than a pixel,
    // ends here.
    if (x1 - x0 < 1 || y1 - y0 < 1) return false;
    rect[0] = x0;
    rect[1] = H - y1;
    rect[2] = x1 - x0;
    rect[3] = y1 - y0;
    return true;
}

void ScopesViewerShowsNothing() {
    ScopesEngine& engine = TheScopesEngine();
    if (engine.enabled() && !engine.gl_failed()) engine.ClearHeldResults();
}

void ScheduleScopesReadback(float x0, float y0, float x1, float y1, const ScopesShownPicture& shown) {
    ScopesEngine& engine = TheScopesEngine();
    if (!engine.enabled() || engine.gl_failed()) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImGuiViewport* main = ImGui::GetMainViewport();
    const ImGuiIO& io = ImGui::GetIO();
    const ImVec2 clip_min = list->GetClipRectMin(), clip_max = list->GetClipRectMax();
    FramebufferCut cut;
    // ImGui positions can be desktop coordinates, so the main viewport's origin is taken off to
    // get positions inside its window.
    cut.left = std::max(x0, clip_min.x) - main->Pos.x;
    cut.top = std::max(y0, clip_min.y) - main->Pos.y;
    cut.right = std::min(x1, clip_max.x) - main->Pos.x;
    cut.bottom = std::min(y1, clip_max.y) - main->Pos.y;
    cut.scale_x = io.DisplayFramebufferScale.x;
    cut.scale_y = io.DisplayFramebufferScale.y;
    cut.framebuffer_width = static_cast<int32_t>(io.DisplaySize.x * cut.scale_x);
    cut.framebuffer_height = static_cast<int32_t>(io.DisplaySize.y * cut.scale_y);
    if (!FramebufferRectOf(cut, g_capture_rect)) return;
    g_capture_picture = PictureCount(shown, g_capture_rect);
    // ImGui keeps only the pointer until rendering, so the rectangle must outlive this call; a
    // local array would be gone by then.
    list->AddCallback(CaptureCallback, g_capture_rect);
    // The capture may change graphics state, so the backend is told to set its own again before
    // the next draw command.
    list->AddCallback(ImDrawCallback_ResetRenderState, nullptr);
}

bool SamplePixelAt(const MainLoopState& state, const FrameDataPtr& frame_a, const FrameDataPtr& frame_b, float u,
                   float v, float rgb[3]) {
    const ViewerDrawState& shown = MainViewerDrawState().AsShown(MainViewerViewSwitches().show_before);
    bool side_b = false;
    if (state.ab_compare_on) {
        // Projects the point onto the wipe's direction and scales it so the unit square spans 0 to
        // 1. At 0 degrees p is u, at 90 it is v, at 180 it is 1 - u, and at 45 it is (u + v) / 2.
        const float a = state.wipe_angle * 3.14159265f / 180.0f;
        const float s = std::sin(a), c = std::cos(a);
        const float lo = std::min(s, 0.0f) + std::min(c, 0.0f);
        const float span = std::max(s, 0.0f) + std::max(c, 0.0f) - lo;
        const float p = span <= 0.0001f ? 0.0f : (s * v + c * u - lo) / span;
        // p stays within 0 to 1, so a threshold of 2 never picks B and -1 picks it at each point.
        // Without pixels on B, the sample comes from A.
        const float threshold = state.ab_view == 0 ? 2.0f : (state.ab_view == 2 ? -1.0f : state.wipe_position);
        side_b = p > threshold && HasPixels(frame_b);
    }
    if (!ReadFramePixel(side_b ? frame_b : frame_a, u, v, rgb, PixelReadMode::kScopesProbe)) return false;
    const GradingParams& grade = side_b ? shown.grade_b : shown.grade_a;
    const bool cdl_on = side_b ? shown.cdl_b_on : shown.cdl_a_on;
    const CdlValues* cdl = cdl_on ? (side_b ? &shown.cdl_b : &shown.cdl_a) : nullptr;
    GradeRgb graded =
        ApplyColorGradingToPixel({rgb[0], rgb[1], rgb[2]}, grade, kFirstGradeStage, kLastGradeStage, nullptr, cdl);
    // The viewer draws a pixel with any non-finite channel black.
    if (!Finite3(graded.data())) graded = {0.0f, 0.0f, 0.0f};
    // The mask comes after the grade and the black replacement, so it picks from the final
    // channels.
    const std::array<float, 4> viewed = ApplyChannelView({graded[0], graded[1], graded[2], 1.0f}, grade.mask);
    std::copy_n(viewed.begin(), 3, rgb);
    return true;
}

void PublishPointerSample(const MainLoopState& state, bool mouse_over_viewer, const FrameDataPtr& frame_a,
                          const FrameDataPtr& frame_b) {
    ViewerProbeState& probe = ViewerProbe();
    // Cleared first, so each early return below leaves no old sample marked as valid.
    probe.valid = false;
    const PictureRect& p = state.picture_rect;
    if (!TheScopesEngine().enabled() || !frame_a || p.width <= 0.0f) return;
    const ViewerDrawState& viewer = MainViewerDrawState();
    ImDrawList* list = ImGui::GetWindowDrawList();
    const ImVec2 clip_min = list->GetClipRectMin(), clip_max = list->GetClipRectMax();
    // The visible part as fractions of the picture's width: a picture at x 100, 400 wide, clipped
    // to 200 to 400 gives 0.25 and 0.75. A horizontal flip turns these into 0.75 and 0.25, so the
    // first column is then the greater one.
    float left = (std::max(clip_min.x, p.x) - p.x) / p.width;
    float right = (std::min(clip_max.x, p.x + p.width) - p.x) / p.width;
    if (viewer.flip_horizontal) {
        left = 1.0f - left;
        right = 1.0f - right;
    }
    const int32_t width = frame_a->width > 0 ? frame_a->width : 0;
    probe.first_column.store(width > 0 ? left * static_cast<float>(width) : 0.0f);
    probe.last_column.store(width > 0 ? right * static_cast<float>(width) : 0.0f);
    // Stored last with release order: a thread that reads this width with acquire order also sees
    // the columns stored before it. The range is published even when the mouse is off the picture.
    probe.picture_width.store(width, std::memory_order_release);
    if (!mouse_over_viewer || !frame_a->pixels || p.height <= 0.0f) return;
    const ImVec2 mouse = ImGui::GetIO().MousePos;
    float u = (mouse.x - p.x) / p.width, v = (mouse.y - p.y) / p.height;
    if (u < 0.0f || u > 1.0f || v < 0.0f || v > 1.0f) return;
    // The range check was made on screen positions; the flips then lead back to the stored frame's
    // own coordinates.
    if (viewer.flip_horizontal) u = 1.0f - u;
    if (viewer.flip_vertical) v = 1.0f - v;
    float rgb[3];
    if (!SamplePixelAt(state, frame_a, frame_b, u, v, rgb)) return;
    ++probe.reads;
    probe.valid = true;
    probe.frame = ImGui::GetFrameCount();
    probe.red = rgb[0];
    probe.green = rgb[1];
    probe.blue = rgb[2];
    // At the right edge u is 1, which would give column 1920 of a 1920 wide frame; the clamp makes
    // it 1919. A width of 0 gives column 0.
    probe.column = std::clamp(static_cast<int32_t>(static_cast<float>(width) * u), 0, std::max(width - 1, 0));
}
