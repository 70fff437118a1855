/*
 * Places a row of up to three texts beside the picture by plain arithmetic, keeping no state
 * between calls. The row's span comes first, because the vertical step needs the bar's left and
 * right edges to tell whether it would cover the info line.
 */
#include "ui/viewport/info_bar_layout.h"

#include <algorithm>

InfoBarRowPlace PlaceInfoBarRow(const float widths[3], float pad, InfoBarSpan picture, InfoBarSpan window) {
    int present = 0;
    float sum = 0.0f;
    for (int i = 0; i < 3; ++i) {
        if (widths[i] <= 0.0f) continue;
        ++present;
        sum += widths[i];
    }
    // Every text has `pad` on both sides: widths 100, 0 and 50 with pad 4 need 8 + 150 + 8 = 166.
    float needed = 2.0f * pad + sum + 2.0f * pad * static_cast<float>(std::max(present - 1, 0));
    // A centre text beside a side text stays on the picture's centre line.
    const bool side = widths[0] > 0.0f || widths[2] > 0.0f;
    // The wider side counts twice to keep the middle centred: 100, 60 and 20 with pad 4 need 284,
    // not 204.
    if (widths[1] > 0.0f && side)
        needed = std::max(needed, 2.0f * std::max(widths[0], widths[2]) + widths[1] + 6.0f * pad);
    const float visible_left = std::max(picture.left, window.left);
    const float visible_right = std::min(picture.right, window.right);
    InfoBarRowPlace place;
    if (needed <= visible_right - visible_left) {
        place.left = visible_left;
        place.right = visible_right;
    } else if (needed > window.right - window.left) {
        place.left = window.left;
        place.right = window.right;
        place.stacked = true;
        place.lines = std::max(present, 1);
    } else {
        const float centre = (picture.left + picture.right) * 0.5f;
        // The branch above has ruled out a row wider than the window, so the clamp's bounds stay
        // in order.
        place.left = std::clamp(centre - needed * 0.5f, window.left, window.right - needed);
        place.right = place.left + needed;
    }
    return place;
}

float InfoBarTop(bool on_top, float height, float pad, float left, float right, const InfoBarSurroundings& around) {
    float top = on_top ? around.picture.top - height - pad : around.picture.bottom + pad;
    if (top + height > around.window.bottom - pad) top = around.window.bottom - height - pad;
    // Tested last, so a bar too tall for the window keeps its top edge in view.
    if (top < around.window.top + pad) top = around.window.top + pad;
    const bool line_there = around.line_x1 > around.line_x0 && around.line_y1 > around.line_y0;
    const bool meets_line = line_there && left < around.line_x1 && right > around.line_x0 && top < around.line_y1 &&
                            top + height > around.line_y0;
    if (!on_top || !meets_line) return top;
    const float above = around.line_y0 - height - pad;
    return above >= around.window.top ? above : around.line_y1 + pad;
}
