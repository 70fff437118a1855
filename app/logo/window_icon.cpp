/*
 * Scales the logo down to each of the window icon's sizes and hands the set to GLFW.
 * DownscaleRgbaBox averages the block of source pixels under each target pixel, weighted by alpha,
 * and also serves the logo texture.
 */
#include "app/logo/window_icon.h"

#include <GLFW/glfw3.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <cmath>

#include "foundation/debug_log.h"
#include "foundation/resource_file.h"

namespace {

// The source rows (or columns) destination index `j` of `count` covers, end excluded.
void IconSpanOf(int source, int count, int j, int& first, int& last) {
    // A source row belongs to the index whose span holds its centre. From 10 rows to 4 the step is
    // 2.5 and the spans are 0-2, 2-5, 5-7 and 7-10, without gap or overlap.
    const double step = double(source) / count;
    first = std::clamp(int(std::ceil(step * j - 0.5)), 0, source - 1);
    // At least one row is taken: when enlarging 2 rows to 4, index 0 would otherwise end at row 0
    // and be empty.
    last = std::clamp(std::max(int(std::ceil(step * (j + 1) - 0.5)), first + 1), 1, source);
}

uint8_t IconByte(double value) { return uint8_t(std::clamp(value + 0.5, 0.0, 255.0)); }

}  // namespace

std::vector<uint8_t> DownscaleRgbaBox(const uint8_t* rgba, int width, int height, int target_width, int target_height) {
    std::vector<uint8_t> out;
    if (rgba == nullptr || width <= 0 || height <= 0 || target_width <= 0 || target_height <= 0) return out;
    out.resize(static_cast<size_t>(target_width) * target_height * 4);
    for (int j = 0; j < target_height; ++j) {
        int y0 = 0, y1 = 0;
        IconSpanOf(height, target_height, j, y0, y1);
        for (int i = 0; i < target_width; ++i) {
            int x0 = 0, x1 = 0;
            IconSpanOf(width, target_width, i, x0, x1);
            double sum[3] = {0, 0, 0};
            double weight = 0;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    const uint8_t* p = rgba + (static_cast<size_t>(y) * width + x) * 4;
                    // Weighting by alpha keeps the hidden colour of transparent pixels out of the
                    // edges. One opaque red and one clear pixel give full red at alpha 128, not a
                    // darkened red.
                    const double w = p[3] / 255.0;
                    for (int c = 0; c < 3; ++c) sum[c] += p[c] * w;
                    weight += w;
                }
            }
            const double count = double(y1 - y0) * (x1 - x0);
            uint8_t* pixel = &out[(static_cast<size_t>(j) * target_width + i) * 4];
            for (int c = 0; c < 3; ++c) pixel[c] = weight > 0 ? IconByte(sum[c] / weight) : 0;
            pixel[3] = IconByte(weight / count * 255.0);
        }
    }
    return out;
}

std::vector<WindowIconImage> BuildWindowIcons(const std::string& logo_path) {
    std::vector<WindowIconImage> icons;
    int width = 0, height = 0, channels = 0;
    stbi_uc* logo = logo_path.empty() ? nullptr : stbi_load(logo_path.c_str(), &width, &height, &channels, 4);
    std::string line = "[Brand] window icon: ";
    if (logo != nullptr && width > 0 && height > 0) {
        for (const int size : kWindowIconSizes) {
            icons.push_back({size, DownscaleRgbaBox(logo, width, height, size, size)});
            // The icon is already in the list, so a size above 1 means another came before it.
            line += (icons.size() > 1 ? ", " : "") + std::to_string(size) + " px (logo.png)";
        }
    }
    if (logo != nullptr) stbi_image_free(logo);
    WriteInfoLog(icons.empty() ? line + "none" : line);
    return icons;
}

void SetMainWindowIcon(GLFWwindow* window) {
    if (window == nullptr) return;
    std::vector<WindowIconImage> icons = BuildWindowIcons(FindResourceFile("logo.png"));
    // GLFW takes a count of zero as a wish for the default icon, so the call is left out.
    if (icons.empty()) return;
    std::vector<GLFWimage> images;
    // These images only point into `icons`, which must stay alive and unchanged until GLFW has
    // copied the pixels during the call below.
    for (WindowIconImage& icon : icons) images.push_back(GLFWimage{icon.size, icon.size, icon.rgba.data()});
    glfwSetWindowIcon(window, static_cast<int>(images.size()), images.data());
}
