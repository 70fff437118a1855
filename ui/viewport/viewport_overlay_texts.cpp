#include "ui/viewport/viewport_overlay_texts.h"

#include <cmath>
#include <cstdio>

InfoLineText PictureSizeText(int32_t width, int32_t height, float proxy_scale, int32_t native_width,
                             int32_t native_height) {
    InfoLineText line;
    if (width < 2 || height < 2) return line;
    line.text = std::to_string(width) + "x" + std::to_string(height);
    if (!(proxy_scale > 0.0f && proxy_scale < 1.0f)) return line;
    const bool native = native_width >= 1 && native_height >= 1;
    line.original_width = native ? native_width : static_cast<int32_t>(std::lround(width / proxy_scale));
    line.original_height = native ? native_height : static_cast<int32_t>(std::lround(height / proxy_scale));
    if (line.original_width >= 1 && line.original_width % width == 0) {
        line.scale_label = "1/" + std::to_string(line.original_width / width);
    } else {
        char ratio[32];
        const double value = line.original_width < 1 ? proxy_scale : static_cast<double>(width) / line.original_width;
        std::snprintf(ratio, sizeof ratio, "%.2f", value);
        line.scale_label = ratio;
    }
    line.proxy = true;
    line.text += " (Proxy " + line.scale_label + " - Original: " + std::to_string(line.original_width) + "x" +
                 std::to_string(line.original_height) + ")";
    return line;
}

bool LoadingSpinnerShown(bool something_to_show, bool picture_drawn, bool switching, bool loading, bool hold_quiet) {
    return something_to_show && !picture_drawn && (switching || loading) && !hold_quiet;
}
