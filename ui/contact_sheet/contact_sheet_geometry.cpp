/*
 * Turns grid positions into screen rectangles and back, fits a block of cards into a viewer, and
 * limits zoom and scroll. Cards are placed in canvas units, and edges are rounded to whole pixels
 * only after zoom, scroll and origin are applied. A card's slot point lies half a gap inside its
 * cell, which is why half gaps recur in the conversions. For the viewer, the fit supplies the
 * resting offset, which the layout zoom replaces with its own once moved.
 */
#include "ui/contact_sheet/contact_sheet_geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// The inverse of the 0.5625 used for slot heights; the two must change together.
constexpr float kSlotAspect = 1.7777778f;
constexpr float kSmallestFittedCard = 48.0f;

float RoundPx(float value) { return std::round(value); }

// The picture of aspect `aspect` letterboxed and centred in the slot.
ContactSheetRect LetterboxedPicture(const ContactSheetRect& slot, float aspect) {
    // An aspect of zero or less falls back to the slot's own shape.
    const float a = aspect > 0.0f ? aspect : kSlotAspect;
    const float w = slot.x1 - slot.x0;
    const float h = slot.y1 - slot.y0;
    if (w <= 0.0f || h <= 0.0f) return slot;
    float pw = w;
    float ph = h;
    // A picture wider than the slot keeps the full width: aspect 2 in a 220 x 124 slot becomes 220
    // x 110, placed 7 pixels down. The limits keep at least one pixel and never leave the slot.
    if (a > w / h) {
        ph = std::min(std::max(RoundPx(w / a), 1.0f), h);
    } else {
        pw = std::min(std::max(RoundPx(h * a), 1.0f), w);
    }
    const float x = slot.x0 + std::floor((w - pw) / 2.0f);
    const float y = slot.y0 + std::floor((h - ph) / 2.0f);
    return {x, y, x + pw, y + ph};
}

}  // namespace

int32_t ContactSheetColumnsFor(float width, float card_w, float gap) {
    if (width <= 0.0f || card_w + gap <= 0.0f) return 1;
    // For example, width 1000 with cards of 220 and a gap of 24 gives 1000 / 244, so 4 columns.
    const auto columns = static_cast<int32_t>(std::floor(width / (card_w + gap)));
    return columns < 2 ? 1 : columns;
}

// Inverts SlotX and SlotY by rounding, so it finds the nearest card point, not the cell that
// contains (x, y). The result may be negative or lie beyond `columns`.
ContactSheetGridCell ContactSheetGridGeometry::CellAt(float x, float y) const {
    return {static_cast<int32_t>(std::round((x - gap * 0.5f) / ColumnStep())),
            static_cast<int32_t>(std::round((y - top) / RowStep()))};
}

float ContactSheetGridGeometry::ColumnLineX(int32_t k) const {
    return RoundPx(ColumnStep() * static_cast<float>(k) * zoom + scroll_x + origin_x);
}

float ContactSheetGridGeometry::RowLineY(int32_t l) const {
    // `top` is where the cards start, so the cell edge is half a gap above it.
    return RoundPx((top - gap * 0.5f + RowStep() * static_cast<float>(l)) * zoom + scroll_y + origin_y);
}

ContactSheetLineRange ContactSheetGridGeometry::VisibleLineRange() const {
    const float z = zoom > 0.0f ? zoom : 1.0f;
    const float c = ColumnStep(), r = RowStep(), first_row_top = top - gap * 0.5f;
    // Written as negated tests so that a NaN step also returns the default range instead of
    // reaching the divisions.
    if (!(c > 0.0f) || !(r > 0.0f)) return {};
    // The origin plays no part, as the region is measured from its own corner. Rounding outwards
    // keeps lines at the borders: width 800, scroll -100, zoom 1 and step 244 give columns 0 to 4.
    return {static_cast<int32_t>(std::floor(-scroll_x / z / c)),
            static_cast<int32_t>(std::ceil((width - scroll_x) / z / c)),
            static_cast<int32_t>(std::floor((-scroll_y / z - first_row_top) / r)),
            static_cast<int32_t>(std::ceil(((height - scroll_y) / z - first_row_top) / r))};
}

ContactSheetCardRects ContactSheetCardRectsAt(const ContactSheetGridGeometry& g, float x, float y) {
    const float z = g.zoom > 0.0f ? g.zoom : 1.0f;
    const float sx = g.scroll_x + g.origin_x;
    const float sy = g.scroll_y + g.origin_y;
    const float c = g.ColumnStep();
    const float r = g.RowStep();
    const float h = g.card_w * 0.5625f;
    const float margin_left = g.gap * 0.5f;
    ContactSheetCardRects rects;
    const ContactSheetGridCell at = g.CellAt(x, y);
    const auto col = static_cast<float>(at.column);
    const auto row = static_cast<float>(at.row);
    // The tolerance absorbs float error, so a card laid out by SlotX and SlotY still counts as on
    // its cell.
    const bool on_cell = std::fabs(col * c + margin_left - x) < 0.001f && std::fabs(row * r + g.top - y) < 0.001f;
    if (on_cell) {
        // Edges come from the column and row indices, so neighbouring cells round their shared
        // edge from the same product and leave no seam. A freely placed card uses its own point
        // instead.
        rects.cell = {RoundPx(sx + col * c * z), RoundPx(sy + (row * r + g.top - margin_left) * z),
                      RoundPx(sx + (col + 1) * c * z), RoundPx(sy + ((row + 1) * r + g.top - margin_left) * z)};
    } else {
        rects.cell = {RoundPx((x - margin_left) * z + sx), RoundPx((y - margin_left) * z + sy),
                      RoundPx((x - margin_left + c) * z + sx), RoundPx((y - margin_left + r) * z + sy)};
    }
    rects.slot = {RoundPx(x * z + sx), RoundPx(y * z + sy), RoundPx((x + g.card_w) * z + sx),
                  RoundPx((y + h) * z + sy)};
    rects.picture = LetterboxedPicture(rects.slot, g.aspect);
    rects.label_band = {rects.slot.x0, rects.slot.y1, rects.slot.x1, RoundPx((h + y + g.label_h) * z + sy)};
    // At most a quarter of the gap on each side, so the grounds of neighbours stay apart: gap 24
    // gives 4 pixels at zoom 1 and 3 at zoom 0.5.
    const float m = std::floor(std::min(g.gap * 0.25f * z, 4.0f));
    rects.ground = {rects.slot.x0 - m, rects.slot.y0 - m, rects.slot.x1 + m, rects.label_band.y1 + m};
    return rects;
}

ContactSheetLayoutFit FitContactSheetLayout(float width, float height, int32_t count, float gap, float label_h,
                                            float smallest) {
    ContactSheetLayoutFit fit;
    // A wanted width the area cannot hold gives way to the area.
    const float least = std::max(std::min(smallest, width - gap), kSmallestFittedCard);
    // With nothing to lay out, the result keeps 0 rows and a card width of 0.
    if (count <= 0 || width <= 0.0f || height <= 0.0f) return fit;
    float best = -1.0f;
    int32_t best_columns = 1;
    // Tries each column count and takes the smaller of the widths that height and width allow. Six
    // cards in 1000 x 600 with gap 24 and label 60 give 206 for two columns, 309 for three and 226
    // for four, so three win.
    for (int32_t i = 1; i <= count; ++i) {
        const int32_t rows = (count + i - 1) / i;
        const float fitted = std::floor(std::min((height / static_cast<float>(rows) - gap - label_h) * kSlotAspect,
                                                 width / static_cast<float>(i) - gap));
        // Strictly greater, so a tie keeps the fewer columns.
        if (fitted > best) {
            best = fitted;
            best_columns = i;
        }
    }
    fit.columns = best_columns;
    fit.card_w = std::max(best, least);
    // Here the width alone sets the columns and the height may overflow. In the same area with
    // `smallest` 400, two columns fit, making 3 rows and a total height of 927.
    if (best < least)
        fit.columns = std::max(std::min(static_cast<int32_t>(std::floor(width / (gap + least))), count), 1);
    fit.rows = (count + fit.columns - 1) / fit.columns;
    fit.total_w = (fit.card_w + gap) * static_cast<float>(fit.columns);
    fit.total_h = (fit.card_w * 0.5625f + label_h + gap) * static_cast<float>(fit.rows);
    // Never negative: a block larger than the view starts at its edge, where scrolling can reach
    // all of it.
    fit.offset_x = std::floor(std::max(0.0f, (width - fit.total_w) / 2.0f));
    fit.offset_y = std::floor(std::max(0.0f, (height - fit.total_h) / 2.0f));
    return fit;
}

void ContactSheetLayoutZoom::ZoomAbout(float fx, float fy, float target, float px, float py) {
    const float ax = OffsetX(fx), ay = OffsetY(fy);
    const float t = std::clamp(target, 1.0f, 8.0f);
    // A full reset also clears `moved`, so the offsets follow the fitted block again.
    if (t <= 1.0001f) {
        *this = ContactSheetLayoutZoom{};
        return;
    }
    // (px - ax) / zoom is the point of the block under the pointer, so the old zoom must still be
    // in place here. From offset 0 and zoom 1 to 2 about px 100, x becomes -100.
    x = px - (px - ax) / zoom * t;
    y = py - (py - ay) / zoom * t;
    zoom = t;
    moved = true;
}

void ContactSheetLayoutZoom::ZoomByWheel(float fx, float fy, float wheel, float px, float py) {
    // Each wheel unit changes the zoom by 12% of its current value; ZoomAbout limits the result.
    ZoomAbout(fx, fy, zoom * (1.0f + 0.12f * wheel), px, py);
}

void ContactSheetLayoutZoom::PanBy(float fx, float fy, float dx, float dy) {
    if (zoom <= 1.0001f) return;
    // Starts from the offset in use, so a first move continues from the fitted position without a
    // jump.
    x = OffsetX(fx) + dx;
    y = OffsetY(fy) + dy;
    moved = true;
}

float ClampLayoutScroll(float scroll, const ContactSheetLayoutFit& fit, float view_h) {
    // The inner maximum makes the limit 0 for a block shorter than the view; a 927 block in a 600
    // view scrolls up to 327.
    return std::max(std::min(scroll, std::max(fit.total_h - view_h, 0.0f)), 0.0f);
}

float ClampCanvasZoom(float zoom) { return std::clamp(zoom, 0.15f, 5.0f); }

const std::array<ContactSheetCardSize, 4>& ContactSheetCardSizes() {
    static const std::array<ContactSheetCardSize, 4> sizes{
        {{160, "Small (160px)"}, {220, "Medium (220px)"}, {320, "Large (320px)"}, {450, "Extra Large (450px)"}}};
    return sizes;
}

int32_t ContactSheetDisplayMode(bool storyboard, int32_t storyboard_mode) {
    if (!storyboard) return 0;
    // Any storyboard mode other than 1 shows every clip.
    return storyboard_mode == 1 ? 2 : 1;
}

const char* ContactSheetDisplayName(int32_t display_mode) {
    if (display_mode == 1) return "storyboard_all";
    if (display_mode == 2) return "storyboard_active";
    return "grid";
}

const char* ContactSheetBarControlName(int32_t i) {
    constexpr const char* kNames[] = {"display", "size", "multi_play",   "auto_reflow",
                                      "order",   "view", "match_colors", "paint"};
    // The bound 8 must match the number of names above.
    return i >= 0 && i < 8 ? kNames[i] : "";
}

void ClampCanvasScroll(float& scroll_x, float& scroll_y) {
    scroll_x = std::clamp(scroll_x, -20000.0f, 20000.0f);
    scroll_y = std::clamp(scroll_y, -20000.0f, 20000.0f);
}
