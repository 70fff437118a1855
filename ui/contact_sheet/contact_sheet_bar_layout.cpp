/*
 * Works out where the items of the contact sheet's bar go, and which action the bars report. The
 * layout tries fold levels from 0 upwards, each moving one more item into the More menu, and keeps
 * the first that fits. The last two functions give the heights used to keep content clear of the
 * bars.
 */
#include "ui/contact_sheet/contact_sheet_bar_layout.h"

#include <algorithm>
#include <cmath>

namespace {

// The collapse level from which an item lives in the More menu.
constexpr std::array<int32_t, kContactSheetBarItems> kFoldsAt = {6, 5, 4, 3, 8, 7, 1, 2};

// Total width with gaps between items only: widths 50, 60 and 70 with a gap of 6 give 192, and an
// empty list gives 0.
float Spread(const std::vector<int32_t>& items, const std::array<float, kContactSheetBarItems>& widths, float gap) {
    float total = 0.0f;
    for (size_t i = 0; i < items.size(); ++i) total += widths[static_cast<size_t>(items[i])] + (i > 0 ? gap : 0.0f);
    return total;
}

ContactSheetBarLayout AtLevel(const std::array<float, kContactSheetBarItems>& widths, float available, float s,
                              int32_t level) {
    const float P = std::round(14.0f * s), G = std::round(12.0f * s), g = std::round(6.0f * s);
    const float M = std::round(32.0f * s), T = std::round(10.0f * s), H = std::round(36.0f * s);
    ContactSheetBarLayout out;
    out.level = level;
    out.top = T;
    out.row_h = H;
    out.bar_h = 2 * T + H;
    std::vector<int32_t> left, right;
    for (int32_t i = 0; i < kContactSheetBarItems; ++i) {
        if (level >= kFoldsAt[static_cast<size_t>(i)]) out.in_more.push_back(i);
        else
            (i < kBarOrder ? left : right).push_back(i);
    }
    out.more = !out.in_more.empty();
    const float left_w = Spread(left, widths, G);
    float right_w = Spread(right, widths, g);
    if (out.more) right_w += (right.empty() ? 0.0f : g) + M;
    // At scale 1, groups of 300 and 200 need 28 + 300 + 200 + 12 = 540. The middle gap counts only
    // when both sides hold something.
    out.needed = 2 * P + left_w + right_w + (!left.empty() && right_w > 0.0f ? G : 0.0f);
    auto place = [&](int32_t item, float x) {
        // Centres the item in the row: at scale 1 a height of 32 in a row of 36 starts 2 below the
        // top margin.
        const float h = std::round((item == kBarDisplay ? 36.0f : 32.0f) * s);
        out.placed.push_back({item, x, T + std::round((H - h) / 2), widths[static_cast<size_t>(item)], h});
    };
    float x = P;
    for (const int32_t item : left) {
        place(item, x);
        x += widths[static_cast<size_t>(item)] + G;
    }
    float rx = available - P - right_w;
    if (out.needed > available + 0.5f) rx = left.empty() ? P : x;
    for (const int32_t item : right) {
        place(item, rx);
        rx += widths[static_cast<size_t>(item)] + g;
    }
    if (out.more) {
        out.more_size = M;
        out.more_x = std::max(available - P - M, P);
        out.more_y = T + std::round((H - M) / 2);
    }
    return out;
}

}  // namespace

ContactSheetBarLayout LayoutContactSheetBar(const std::array<float, kContactSheetBarItems>& widths, float available,
                                            float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    for (int32_t level = 0; level < 8; ++level) {
        ContactSheetBarLayout layout = AtLevel(widths, available, s, level);
        // Half a pixel of tolerance keeps float rounding from folding an item that fits.
        if (layout.needed <= available + 0.5f) return layout;
    }
    ContactSheetBarLayout last = AtLevel(widths, available, s, 8);
    last.too_wide = last.needed > available + 0.5f;
    return last;
}

int32_t ContactSheetBarsCode(int32_t bar_code, const ContactSheetSelectionChoice& chosen, int32_t& status) {
    // A chosen status wins over applying the order, and both win over bar_code. `status` is
    // written in this case only.
    if (chosen.status >= 0) {
        status = chosen.status;
        return kBarMarkSelected;
    }
    if (chosen.apply_order) return kBarApplyOrder;
    const bool canvas_code = (bar_code >= kBarPlaybackOrder && bar_code <= kBarFitAll) || bar_code == kBarOpenAutoMatch;
    return canvas_code ? bar_code : kBarNoAction;
}

float ContactSheetHeaderHeight(float scale, float font_size) { return font_size + 32.0f * scale; }

float ContactSheetBarInset(float scale, float font_size) {
    const float s = scale > 0.0f ? scale : 1.0f;
    const float bars = std::round(36 * s) + 2 * std::round(10 * s) + 2 * std::round(8 * s) + std::round(26 * s);
    // At scale 1 with a 16 pixel font: 36 + 20 + 16 + 26 = 98, less a header of 48, leaves 50. A
    // header taller than the bars gives 0.
    return std::max(bars - ContactSheetHeaderHeight(scale, font_size), 0.0f);
}
