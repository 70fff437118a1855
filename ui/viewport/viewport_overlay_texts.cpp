#include "ui/viewport/viewport_overlay_texts.h"

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr std::size_t kLongestLabelName = 40;
constexpr std::size_t kKeptOfLongName = 37;

// The code points of a text as UTF-8 pieces; a byte that begins no valid
// sequence is one piece of its own, shown as U+FFFD.
std::vector<std::string> CodePoints(const std::string& text) {
    std::vector<std::string> points;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
        bool valid = length > 0 && i + length <= text.size();
        for (std::size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (!valid) {
            points.emplace_back("\xEF\xBF\xBD");
            ++i;
            continue;
        }
        points.push_back(text.substr(i, length));
        i += length;
    }
    return points;
}

}  // namespace

std::string CutLabelName(const std::string& name) {
    const std::vector<std::string> points = CodePoints(name);
    const std::size_t kept = points.size() > kLongestLabelName ? kKeptOfLongName : points.size();
    std::string cut;
    for (std::size_t i = 0; i < kept; ++i) cut += points[i];
    if (points.size() > kLongestLabelName) cut += "...";
    return cut;
}

std::string AbLabelText(char letter, const std::string& version, const std::string& name, bool names_on) {
    std::string text(1, letter);
    if (letter == 'B' && !version.empty()) text += " " + CutLabelName(version);
    if (names_on && !name.empty()) text += "  " + CutLabelName(name);
    return text;
}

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
