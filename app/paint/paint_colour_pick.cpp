/*
 * Turns a press into the live paint colour by two routes. The viewer route samples the picture on
 * each frame while the button is held and hands the drawing tool back on release. The other route
 * spreads over frames: RunColourPicker notes the point, ReadAskedColour reads the drawn pixel, and
 * a later RunColourPicker call applies it. Both keep their state in main-thread statics and end in
 * GiveBackDrawingTool.
 */
#include "app/paint/paint_colour_pick.h"

#include <algorithm>
#include <cmath>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "app/colour_panel/scopes_capture.h"
#include "app/shared_state/displayed_frames_state.h"
#include "app/shared_state/main_loop_state.h"
#include "foundation/main_loop_wake.h"
#include "model/frame_data.h"
#include "platform/main_thread.h"
#include "review/annotations/paint_canvas.h"
#include "review/annotations/paint_settings.h"
#include "review/annotations/stroke_geometry.h"

namespace {

constexpr unsigned int kGlBack = 0x0405;
constexpr unsigned int kGlReadBuffer = 0x0C02;
constexpr unsigned int kGlPackAlignment = 0x0D05;

using ReadPixelsFn = void (*)(int, int, int, int, unsigned int, unsigned int, void*);
using ReadBufferFn = void (*)(unsigned int);
using GetIntegervFn = void (*)(unsigned int, int*);
using PixelStoreiFn = void (*)(unsigned int, int);

// A press asks in one frame; the colour is read when that frame is drawn.
struct ColourAsk {
    bool asked = false;
    // Set even when the read failed, so the request is still finished; colour is then empty.
    bool read = false;
    float x = 0.0f, y = 0.0f;
    std::optional<std::array<float, 3>> colour;
};

ColourAsk& Ask() {
    static ColourAsk ask;
    DOVRANE_MAIN_THREAD_STATIC(ask);
    return ask;
}

}  // namespace

std::optional<std::array<float, 3>> RenderedColourAt(GLFWwindow* window, float x, float y) {
    if (!window) return std::nullopt;
    const auto read_pixels = reinterpret_cast<ReadPixelsFn>(glfwGetProcAddress("glReadPixels"));
    const auto read_buffer = reinterpret_cast<ReadBufferFn>(glfwGetProcAddress("glReadBuffer"));
    const auto get_integer = reinterpret_cast<GetIntegervFn>(glfwGetProcAddress("glGetIntegerv"));
    const auto pixel_store = reinterpret_cast<PixelStoreiFn>(glfwGetProcAddress("glPixelStorei"));
    // Any entry point that cannot be loaded ends the attempt before GL state is touched.
    if (!read_pixels || !read_buffer || !get_integer || !pixel_store) return std::nullopt;
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    const int px = static_cast<int>(std::floor(x * scale.x));
    // In a framebuffer 1080 high at scale 2, y = 10.3 floors to row 20 from the top, which is GL
    // row 1059.
    const int py = height - 1 - static_cast<int>(std::floor(y * scale.y));  // GL rows count from the bottom
    if (px < 0 || py < 0 || px >= width || py >= height) return std::nullopt;
    // The read buffer and pack alignment are context state shared with other GL code, so both are
    // saved here and put back after the read.
    int kept_buffer = 0, kept_alignment = 4;
    get_integer(kGlReadBuffer, &kept_buffer);
    get_integer(kGlPackAlignment, &kept_alignment);
    read_buffer(kGlBack);
    pixel_store(kGlPackAlignment, 1);
    unsigned char rgba[4] = {};
    read_pixels(px, py, 1, 1, kGlRgba, kGlUnsignedByte, rgba);
    pixel_store(kGlPackAlignment, kept_alignment);
    read_buffer(static_cast<unsigned int>(kept_buffer));
    return std::array<float, 3>{rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f};
}

namespace {

bool& ViewportPickHeld() {
    static bool held = false;  // main thread
    DOVRANE_MAIN_THREAD_STATIC(held);
    return held;
}

// The new colour must already be in LivePaint: with no settings tool, the whole live settings are
// copied into entry 0 before tool 0 is handed out.
void GiveBackDrawingTool(int32_t& tool) {
    PaintToolsTable& table = PaintToolsEntries();
    // Without a drawing tool yet, the brush takes the colour as its own.
    if (table.settings_tool < 0) table.entries[0] = LivePaint();
    tool = table.settings_tool >= 0 ? table.settings_tool : 0;
}

}  // namespace

void RunViewportColourPicker(int32_t& tool, bool pressed, bool down, const ShownColourSample& sample) {
    bool& held = ViewportPickHeld();
    // Losing the picker mid-drag drops the hold, so coming back to it with the button still down
    // needs a new press.
    if (tool != kToolColorPicker) {
        held = false;
        return;
    }
    if (pressed) held = true;
    if (!held) return;
    // The release frame is not sampled; the colour stays as the last successful sample left it.
    if (!down) {
        held = false;
        GiveBackDrawingTool(tool);
        return;
    }
    float rgb[3] = {0.0f, 0.0f, 0.0f};
    // The hold survives a failed sample, so dragging across a gap and back onto the picture
    // resumes picking.
    if (!sample || !sample(rgb)) return;
    LivePaintSettings& live = LivePaint();
    // A sample of 1.7 becomes 1, -0.2 becomes 0, and NaN or infinity becomes 0; clamp alone would
    // let NaN through.
    for (int channel = 0; channel < 3; ++channel)
        live.color[static_cast<size_t>(channel)] =
            std::isfinite(rgb[channel]) ? std::clamp(rgb[channel], 0.0f, 1.0f) : 0.0f;
    live.color[3] = live.opacity;
    live.has_color = true;
}

void RunViewerColourPicker(MainLoopState& state, const DisplayedFramesState& shown, const PaintCanvasContext& context) {
    const PictureMapping& m = context.mapping;
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    // Right and bottom edges are excluded: with x = 100 and w = 200, 299 is inside and 300 is not.
    const bool over_picture = pointer.x >= m.x && pointer.y >= m.y && pointer.x < m.x + m.w && pointer.y < m.y + m.h;
    // These tests only gate the start; once held, the pointer may cross controls or leave the
    // picture.
    const bool pressed =
        context.hovered && over_picture && ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !ImGui::IsAnyItemHovered();
    const auto sample = [&state, &shown, &m, pointer](float rgb[3]) {
        const PixelPoint p = PictureFractionOfPoint(pointer.x, pointer.y, m.x, m.y, m.w, m.h, m.flip_x, m.flip_y);
        return SamplePixelAt(state, shown.choice.picture_a, shown.choice.picture_b, p.x, p.y, rgb);
    };
    RunViewportColourPicker(state.paint_tool, pressed, ImGui::IsMouseDown(ImGuiMouseButton_Left), sample);
}

void RunColourPicker(int32_t& tool, bool hovered) {
    ColourAsk& ask = Ask();
    // The answer is consumed before new presses are looked at, and it is dropped if the tool has
    // changed meanwhile. After a failed read the picker stays in hand, so another press can ask
    // again.
    if (ask.read) {
        ask.read = false;
        if (tool != kToolColorPicker || !ask.colour) return;
        LivePaintSettings& live = LivePaint();
        // Alpha is set to 1 here, while the viewer's route takes it from the opacity.
        live.color = {(*ask.colour)[0], (*ask.colour)[1], (*ask.colour)[2], 1.0f};
        live.has_color = true;
        GiveBackDrawingTool(tool);
        return;
    }
    if (tool != kToolColorPicker || !hovered || !ImGui::IsMouseClicked(0) || ImGui::IsAnyItemHovered()) return;
    ask.asked = true;
    ask.x = ImGui::GetIO().MousePos.x;
    ask.y = ImGui::GetIO().MousePos.y;
    RequestMainLoopWake(WakeReason::Input);
}

void ReadAskedColour(GLFWwindow* window) {
    ColourAsk& ask = Ask();
    if (!ask.asked) return;
    // Cleared before reading so that one press causes one read, whether or not it succeeds.
    ask.asked = false;
    ask.colour = RenderedColourAt(window, ask.x, ask.y);
    ask.read = true;
}
