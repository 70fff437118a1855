/*
 * Reads the colour of one on-screen pixel through OpenGL and makes it the live drawing colour.
 * RunColourPicker checks the tool and the press, asks ShownColourAt for the pixel, then stores the
 * colour and hands the tool back. When the read fails, the colour and the tool stay as they were,
 * so the picker is still active for another press.
 */
#include "app/loop/paint_colour_pick.h"

#include <cmath>

#include <GLFW/glfw3.h>
#include <imgui.h>

#include "review/annotations/paint_settings.h"

namespace {

constexpr unsigned int kGlFront = 0x0404;
constexpr unsigned int kGlRgba = 0x1908;
constexpr unsigned int kGlUnsignedByte = 0x1401;
constexpr unsigned int kGlReadBuffer = 0x0C02;
constexpr unsigned int kGlPackAlignment = 0x0D05;

using ReadPixelsFn = void (*)(int, int, int, int, unsigned int, unsigned int, void*);
using ReadBufferFn = void (*)(unsigned int);
using GetIntegervFn = void (*)(unsigned int, int*);
using PixelStoreiFn = void (*)(unsigned int, int);

}  // namespace

std::optional<std::array<float, 3>> ShownColourAt(GLFWwindow* window, float x, float y) {
    if (!window) return std::nullopt;
    // glfwGetProcAddress needs a current OpenGL context on the calling thread; one missing
    // function ends the read with no colour.
    const auto read_pixels = reinterpret_cast<ReadPixelsFn>(glfwGetProcAddress("glReadPixels"));
    const auto read_buffer = reinterpret_cast<ReadBufferFn>(glfwGetProcAddress("glReadBuffer"));
    const auto get_integer = reinterpret_cast<GetIntegervFn>(glfwGetProcAddress("glGetIntegerv"));
    const auto pixel_store = reinterpret_cast<PixelStoreiFn>(glfwGetProcAddress("glPixelStorei"));
    if (!read_pixels || !read_buffer || !get_integer || !pixel_store) return std::nullopt;
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    const ImVec2 scale = ImGui::GetIO().DisplayFramebufferScale;
    // Interface points become framebuffer pixels here. With a scale of 2 and a height of 1080, the
    // point y = 100.5 is row 201 from the top, so py is 1080 - 1 - 201 = 878.
    const int px = static_cast<int>(std::floor(x * scale.x));
    const int py = height - 1 - static_cast<int>(std::floor(y * scale.y));  // GL rows count from the bottom
    if (px < 0 || py < 0 || px >= width || py >= height) return std::nullopt;
    // The front buffer holds the frame on screen; the back one is being drawn.
    int kept_buffer = 0, kept_alignment = 4;
    // The read buffer and pack alignment belong to the whole context, so both are kept and put
    // back after the read; otherwise later pixel reads would inherit them.
    get_integer(kGlReadBuffer, &kept_buffer);
    get_integer(kGlPackAlignment, &kept_alignment);
    read_buffer(kGlFront);
    pixel_store(kGlPackAlignment, 1);
    unsigned char rgba[4] = {};
    read_pixels(px, py, 1, 1, kGlRgba, kGlUnsignedByte, rgba);
    pixel_store(kGlPackAlignment, kept_alignment);
    read_buffer(static_cast<unsigned int>(kept_buffer));
    return std::array<float, 3>{rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f};
}

void RunColourPicker(GLFWwindow* window, int32_t& tool, bool hovered) {
    // The hovered-item test keeps a press on a control over the picture from also picking a
    // colour.
    if (tool != kToolColorPicker || !hovered || !ImGui::IsMouseClicked(0) || ImGui::IsAnyItemHovered()) return;
    const ImVec2 pointer = ImGui::GetIO().MousePos;
    const auto colour = ShownColourAt(window, pointer.x, pointer.y);
    if (!colour) return;
    LivePaintSettings& live = LivePaint();
    live.color = {(*colour)[0], (*colour)[1], (*colour)[2], 1.0f};
    live.has_color = true;
    PaintToolsTable& table = PaintToolsEntries();
    // Without a drawing tool yet, the brush takes the colour as its own.
    if (table.settings_tool < 0) table.entries[0] = live;
    // Tool 0 is the brush, the fallback when the settings belong to no drawing tool.
    tool = table.settings_tool >= 0 ? table.settings_tool : 0;
}
