/*
 * Composes the short texts around the picture and works out where the info line's three texts go,
 * without drawing or measuring. The size text is made first, since its proxy flag, label and
 * original size feed the resolution line. Placement tries a single line, falls back to a stack
 * when that does not fit, and only then computes the enclosing box, so that the box matches the
 * final slots.
 */
#include "ui/viewport/viewport_overlay_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

InfoLineText PictureSizeText(int32_t width, int32_t height, float proxy_scale, int32_t native_width,
                             int32_t native_height) {
    InfoLineText line;
    if (width < 2 || height < 2) return line;
    line.text = std::to_string(width) + "x" + std::to_string(height);
    // Written as a negation so that a NaN scale also ends here, before anything is divided by it.
    if (!(proxy_scale > 0.0f && proxy_scale < 1.0f)) return line;
    const bool native = native_width >= 1 && native_height >= 1;
    line.original_width = native ? native_width : static_cast<int32_t>(std::lround(width / proxy_scale));
    line.original_height = native ? native_height : static_cast<int32_t>(std::lround(height / proxy_scale));
    // A whole ratio reads as a fraction: 1920 over 960 gives 1/2. For 2880 over 1920 the remainder
    // is 960, so the label is 0.67.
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
    // A picture this small returns before `lock` is read, so the lock note goes with the size.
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
    // The flags only reword a decode text that is already there; with none, neither flag brings
    // one up.
    if (texts.decode.empty()) return;
    if (tier_lowered) texts.decode = "Decoding is too slow: the picture is shown at a lower resolution.";
    else if (frames_skipped)
        texts.decode = "Decoding is too slow: some frames are skipped.";
    else
        texts.decode.clear();
    texts.warning = !texts.decode.empty();
}

namespace {
constexpr float kInfoMargin = 5.0f, kInfoGap = 14.0f, kInfoSpacing = 2.0f;
}  // namespace

namespace {

struct InfoStrip {
    float left = 0.0f, right = 0.0f, top = 0.0f;
    float Width() const { return std::max(0.0f, right - left); }
    // x kept inside the strip for a text of `width`.
    float Clamp(float x, float width) const { return std::clamp(x, left, std::max(left, right - width)); }
};

// A text longer than its slot ends at the cut, so the box does not reach past what is seen.
float ShownRight(const InfoLineSlot& slot, float width) { return std::min(slot.x + width, slot.right); }

// The box around the placed slots, each as wide as its text or its cut.
void BoxAround(InfoLinePlacement& out, float font_size, const float (&widths)[3]) {
    const InfoLineSlot* slots[3] = {&out.banner, &out.info, &out.decode};
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        const InfoLineSlot& slot = *slots[i];
        if (!slot.placed) continue;
        const float right = ShownRight(slot, widths[i]);
        // The first placed slot sets the box outright; a minimum taken with the initial zeros
        // would stretch it to the coordinate origin.
        out.x0 = any ? std::min(out.x0, slot.x) : slot.x;
        out.y0 = any ? std::min(out.y0, slot.y) : slot.y;
        out.x1 = any ? std::max(out.x1, right) : right;
        out.y1 = any ? std::max(out.y1, slot.y + font_size) : slot.y + font_size;
        any = true;
    }
}

// One text per line at the picture's left edge, banner first, the last line
// where the single line would have been (never above the strip's top).
void Stack(InfoLinePlacement& out, const InfoLineEdges& edges, const InfoStrip& strip, float font_size,
           const float (&widths)[3]) {
    InfoLineSlot* slots[3] = {&out.banner, &out.info, &out.decode};
    int lines = 0;
    float widest = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (slots[i]->placed) ++lines, widest = std::max(widest, widths[i]);
    const float x = strip.Clamp(edges.picture_left, std::min(strip.Width(), widest));
    const float height = lines * font_size + (lines - 1) * kInfoSpacing;
    // With font size 16 and three lines the height is 52; a picture top of 100 starts the stack at
    // 43 and puts its last line at 79, where the single line would stand.
    float y = std::max(edges.picture_top - kInfoMargin - height, strip.top);
    // Each cut becomes the strip's right edge, since a stacked text has no neighbour on its right.
    for (InfoLineSlot* slot : slots) {
        if (!slot->placed) continue;
        *slot = {x, y, strip.right, true};
        y += font_size + kInfoSpacing;
    }
}

}  // namespace

InfoLinePlacement PlaceInfoLine(const InfoLineEdges& edges, float font_size, float info_width, float decode_width,
                                float banner_width) {
    InfoLinePlacement out;
    const bool with_info = info_width > 0.0f, with_banner = banner_width > 0.0f;
    // Past this point at least one slot gets placed, which `Stack` relies on when it counts the
    // gaps between lines.
    if (!with_info && !with_banner) return out;
    const InfoStrip strip{edges.window_left + kInfoMargin, edges.window_right - kInfoMargin,
                          edges.window_top + kInfoMargin};
    const float y = std::max(edges.picture_top - font_size - kInfoMargin, strip.top);
    const float right = std::min(edges.picture_right, strip.right);
    bool one_line = true;
    float leftmost = right;  // where the right-hand texts begin
    if (with_info) {
        out.info = {std::max(right - info_width, strip.left), y, right, true};
        leftmost = out.info.x;
        if (decode_width > 0.0f) {
            // Not clamped, because an x left of the strip is the sign that the single line does
            // not fit.
            const float decode_x = out.info.x - kInfoGap - decode_width;
            out.decode = {decode_x, y, out.info.x - kInfoGap, true};
            leftmost = decode_x;
            one_line = decode_x >= strip.left;
        }
    }
    if (with_banner) {
        const float x = strip.Clamp(edges.picture_left, banner_width);
        out.banner = {x, y, strip.right, true};
        // `x` is the banner's clamped place: from 100 with a width of 200 it needs the other texts
        // to begin at 314 or later.
        one_line = one_line && banner_width <= strip.Width() && (!with_info || x + banner_width + kInfoGap <= leftmost);
    }
    const float widths[3] = {banner_width, info_width, decode_width};
    if (!one_line) Stack(out, edges, strip, font_size, widths);
    BoxAround(out, font_size, widths);
    return out;
}

void LowerInfoLine(InfoLinePlacement& placement, float lift) {
    // A lift that is zero, negative or NaN changes nothing, and neither does a box without width,
    // as when nothing is placed.
    if (!(lift > 0.0f) || !(placement.x1 > placement.x0)) return;
    if (placement.banner.placed) placement.banner.y += lift;
    placement.info.y += lift;
    if (placement.decode.placed) placement.decode.y += lift;
    placement.y0 += lift;
    placement.y1 += lift;
}
