#include "ui/viewport/viewport_overlay_texts.h"

#include <algorithm>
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

std::string FrameLockText(bool compare_on, bool lock_a, int32_t frame_a, bool lock_b, int32_t frame_b) {
    if (!compare_on) return "";
    if (lock_a && lock_b)
        return "[A Locked: " + std::to_string(frame_a) + ", B Locked: " + std::to_string(frame_b) + "]";
    if (lock_a) return "[Track A Locked: " + std::to_string(frame_a) + "]";
    if (lock_b) return "[Track B Locked: " + std::to_string(frame_b) + "]";
    return "";
}

ResolutionLine ResolutionLineText(int32_t width, int32_t height, const InfoLineText& proxy, const std::string& lock) {
    ResolutionLine line;
    if (width <= 1 || height <= 1) return line;
    const std::string times = "\xC3\x97";  // U+00D7
    line.main = std::to_string(width) + times + std::to_string(height);
    if (proxy.proxy)
        line.detail = "(proxy " + proxy.scale_label + " \xC2\xB7 original " + std::to_string(proxy.original_width) +
                      times + std::to_string(proxy.original_height) + ")";
    if (!lock.empty()) line.detail += (line.detail.empty() ? "" : " ") + lock;
    return line;
}

std::string JoinResolutionLine(const ResolutionLine& line) {
    return line.detail.empty() ? line.main : line.main + " " + line.detail;
}

void SimplifyInfoLineForEssential(bool essential, bool tier_lowered, bool frames_skipped, InfoLineTexts& texts) {
    if (!essential) return;
    texts.info.clear();
    if (texts.decode.empty()) return;
    if (tier_lowered) texts.decode = "Decoding is too slow: the picture is shown at a lower resolution.";
    else if (frames_skipped) texts.decode = "Decoding is too slow: some frames are skipped.";
    else texts.decode.clear();
    texts.warning = !texts.decode.empty();
}

namespace {
constexpr float kInfoMargin = 5.0f, kInfoGap = 14.0f, kInfoSpacing = 2.0f;
}  // namespace

InfoLinePlacement PlaceInfoLine(const InfoLineEdges& edges, float font_size, float info_width, float decode_width) {
    InfoLinePlacement out;
    if (!(info_width > 0.0f)) return out;
    const float left_edge = edges.window_left + kInfoMargin, right_edge = edges.window_right - kInfoMargin;
    const float top_limit = edges.window_top + kInfoMargin;
    const float y = std::max(edges.picture_top - font_size - kInfoMargin, top_limit);
    const float right = std::min(edges.picture_right, right_edge);
    out.info = {std::max(right - info_width, left_edge), y, right, true};
    const bool with_decode = decode_width > 0.0f;
    if (with_decode) {
        const float decode_x = out.info.x - kInfoGap - decode_width;
        out.decode = {decode_x, y, out.info.x - kInfoGap, true};
        if (decode_x < left_edge) {
            // One text per line, stacked upwards at the picture's left edge.
            const float x = std::clamp(edges.picture_left, left_edge, std::max(left_edge, right_edge));
            out.info = {x, y, right_edge, true};
            out.decode = {x, std::max(y - font_size - kInfoSpacing, top_limit), right_edge, true};
        }
    }
    const auto shown_right = [](const InfoLineSlot& slot, float width) { return std::min(slot.x + width, slot.right); };
    out.x0 = with_decode ? std::min(out.info.x, out.decode.x) : out.info.x;
    out.y0 = with_decode ? std::min(out.info.y, out.decode.y) : out.info.y;
    out.x1 = with_decode ? std::max(shown_right(out.info, info_width), shown_right(out.decode, decode_width))
                         : shown_right(out.info, info_width);
    out.y1 = (with_decode ? std::max(out.info.y, out.decode.y) : out.info.y) + font_size;
    return out;
}

void LowerInfoLine(InfoLinePlacement& placement, float lift) {
    if (!(lift > 0.0f) || !(placement.x1 > placement.x0)) return;
    placement.info.y += lift;
    if (placement.decode.placed) placement.decode.y += lift;
    placement.y0 += lift;
    placement.y1 += lift;
}
