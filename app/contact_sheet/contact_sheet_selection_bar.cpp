/*
 * Lays out the strip over the cards, draws it and returns what was clicked, changing neither the
 * selection nor the playlist itself. LayoutFor measures the texts and is used both for the height
 * and for the drawing, so the space kept and the strip drawn come from one calculation. The items
 * then go through ItemButton for the pointer and CentredText for the label. Each draw also records
 * its rectangles in a static, which ContactSheetSelectionBarJson reads later.
 */
#include "app/contact_sheet/contact_sheet_selection_bar.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "app/contact_sheet/contact_sheet_canvas.h"
#include "model/playlist_item.h"
#include "platform/main_thread.h"
#include "playlist/selection_bar_layout.h"
#include "ui/media_panel/status_badges.h"
#include "ui/theme_colour_lookup.h"
#include "ui/theme_style.h"
#include "ui/toolkit/packed_colour_math.h"

namespace {

using nlohmann::json;

// These are positions in the layout's width and item arrays and in the recorded rectangles. The
// three decisions must stay together and in the order of kChips, because a chip's place is found
// as kApproved + i.
enum Item { kText = 0, kApproved, kPending, kNotApproved, kApplyOrder, kDeselectAll };

// id carries a "##" suffix that ImGui hashes but that is not drawn; name is the text shown. fill
// and ink are theme colour numbers.
struct Chip {
    const char* id;
    const char* name;
    int32_t status;
    int fill, ink;
};
constexpr std::array<Chip, 3> kChips{{{"Approved##CsSelStatus", "Approved", kStatusApproved, 381, 382},
                                      {"Pending##CsSelStatus", "Pending", kStatusPending, 379, 380},
                                      {"Not Approved##CsSelStatus", "Not Approved", kStatusNotApproved, 377, 378}}};
constexpr const char* kApplyLabel = "Apply Order to Playlist";
constexpr const char* kDeselectLabel = "Deselect All";

// drawn is false when just the empty strip was painted, and the items then hold no usable
// rectangles.
struct SelectionBarDrawing {
    int64_t frame = -1;
    bool drawn = false;
    int32_t lines = 0;
    ContactSheetRect rect;
    std::array<ContactSheetRect, kSelectionBarItemCount> items{};
};

SelectionBarDrawing& DrawnSelectionBar() {
    static SelectionBarDrawing drawn;
    DOVRANE_MAIN_THREAD_STATIC(drawn);
    return drawn;
}

float SelectionBarScale() { return UiScale() > 0.0f ? UiScale() : 1.0f; }
// Rounds to whole pixels after scaling: at scale 1.25, Px(10) is 12.5 and becomes 13.
float Px(float pixels) { return std::round(pixels * SelectionBarScale()); }

// The limit of 100000 is far beyond any label here and the wrap width of 0 turns wrapping off, so
// the text is measured as one line.
float TextWidth(const char* text, float size) {
    return std::round(ImGui::GetFont()->CalcTextSizeA(size, 100000.0f, 0.0f, text).x);
}

std::string CountText(size_t picked) {
    return std::to_string(picked) + (picked == 1 ? " shot selected" : " shots selected");
}

// With nothing picked the count is measured as "1 shot selected", so the strip has a height before
// the first pick. Two labels are measured at the current font size, so the height and the drawing
// must be asked for under the same font.
SelectionBarLayoutResult LayoutFor(float width, size_t picked) {
    SelectionBarModel model;
    model.width = width;
    model.scale = SelectionBarScale();
    const std::string text = CountText(std::max<size_t>(picked, 1));
    model.item_widths[kText] = TextWidth(text.c_str(), Px(13));
    for (size_t i = 0; i < kChips.size(); ++i)
        model.item_widths[kApproved + i] = 2 * Px(10) + TextWidth(kChips[i].name, Px(12));
    model.item_widths[kApplyOrder] = 2 * Px(10) + TextWidth(kApplyLabel, ImGui::GetFontSize());
    model.item_widths[kDeselectAll] = 2 * Px(10) + TextWidth(kDeselectLabel, ImGui::GetFontSize());
    return LayoutSelectionBar(model);
}

ImVec2 Min(const ContactSheetRect& r) { return ImVec2(r.x0, r.y0); }
ImVec2 Max(const ContactSheetRect& r) { return ImVec2(r.x1, r.y1); }

// InvisibleButton does not accept a zero size, hence the minimum of one pixel for a rectangle the
// layout has squeezed to nothing. hovered is read at once, while the button is still the last
// item.
bool ItemButton(const char* id, const ContactSheetRect& r, bool& hovered) {
    ImGui::SetCursorScreenPos(Min(r));
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(std::max(1.0f, r.x1 - r.x0), std::max(1.0f, r.y1 - r.y0)));
    hovered = ImGui::IsItemHovered();
    return clicked;
}

// A negative left centres the text; 0 or more is a distance from the rectangle's left edge.
// Centred, a text 40 wide in a rectangle 100 wide starts at 30. Text that is too long is cut at
// the rectangle.
void CentredText(ImDrawList* draw, const ContactSheetRect& r, const char* text, float size, uint32_t colour,
                 float left = -1) {
    const float w = TextWidth(text, size);
    const float x = left >= 0.0f ? r.x0 + left : r.x0 + std::floor((r.x1 - r.x0 - w) / 2);
    draw->PushClipRect(Min(r), Max(r), true);
    draw->AddText(ImGui::GetFont(), size, ImVec2(x, r.y0 + std::floor((r.y1 - r.y0 - size) / 2)), colour, text);
    draw->PopClipRect();
}

// A decision chip: its pill, and the icon before the name when both fit.
bool DrawChip(ImDrawList* draw, const Chip& chip, const ContactSheetRect& r) {
    bool hovered = false;
    const bool clicked = ItemButton(chip.id, r, hovered);
    const float rounding = (r.y1 - r.y0) / 2;
    const float line = std::max(Px(1), 1.0f);
    const uint32_t fill = ThemeColorU32(chip.fill);
    // Themes may give a decision's fill and ink one colour: the name stays readable.
    const uint32_t ink = ReadableInkOn(fill, ThemeColorU32(chip.ink));
    draw->AddRectFilled(Min(r), Max(r), fill, rounding);
    if (hovered) draw->AddRect(Min(r), Max(r), ink, rounding, 0, line);
    const float size = Px(12);
    const float icon = std::round(size * 0.8f);
    const float name = TextWidth(chip.name, size);
    // At scale 1 the icon is round(12 * 0.8) = 10 pixels, so a name 60 wide needs 8 + 60 + 10 + 4
    // = 82. A narrower chip shows its name alone.
    const bool with_icon = r.x1 - r.x0 >= Px(8) + name + icon + Px(4);
    if (!with_icon) {
        CentredText(draw, r, chip.name, size, ink);
        return clicked;
    }
    // Icon, gap and name are centred as one group. With those numbers the group is 74 wide, so in
    // a chip of 100 the icon starts at 13 and the name at 27.
    const float x = r.x0 + std::floor((r.x1 - r.x0 - (icon + Px(4) + name)) / 2);
    DrawStatusIcon(draw, ImVec2(x, r.y0 + std::floor((r.y1 - r.y0 - icon) / 2)), icon, ink, chip.status);
    CentredText(draw, r, chip.name, size, ink, x + icon + Px(4) - r.x0);
    return clicked;
}

// compact means the layout has cut the item to the strip. The label then starts at the left
// padding, so that its beginning stays visible, and the tooltip gives it in full.
bool DrawApplyOrder(ImDrawList* draw, const ContactSheetRect& r, bool compact) {
    bool hovered = false;
    const bool clicked = ItemButton("Apply Order to Playlist##CsSelApply", r, hovered);
    // Painted before the border and the label, which would otherwise be covered.
    if (hovered) draw->AddRectFilled(Min(r), Max(r), ThemeColorU32(91), Px(8));
    draw->AddRect(Min(r), Max(r), ThemeColorU32(6), Px(8), 0, std::max(Px(1), 1.0f));
    CentredText(draw, r, kApplyLabel, ImGui::GetFontSize(), ThemeColorU32(8), compact ? Px(10) : -1.0f);
    if (hovered && compact) ImGui::SetTooltip("%s", kApplyLabel);
    return clicked;
}

bool DrawDeselect(ImDrawList* draw, const ContactSheetRect& r) {
    bool hovered = false;
    const bool clicked = ItemButton("Deselect All##CsSelDeselect", r, hovered);
    CentredText(draw, r, kDeselectLabel, ImGui::GetFontSize(), ThemeColorU32(hovered ? 7 : 11));
    return clicked;
}

}  // namespace

// Takes the size of the current selection, since a longer count can change where the items wrap.
float ContactSheetSelectionBarHeight(float width) {
    return LayoutFor(width, TheContactSheetCanvas().selection.size()).bar_height;
}

ContactSheetSelectionChoice DrawContactSheetSelectionBar(const ImVec2& origin, float width) {
    const ContactSheetCanvasState& state = TheContactSheetCanvas();
    ContactSheetSelectionChoice chosen;
    SelectionBarDrawing& bar = DrawnSelectionBar();
    // Clears the last frame's record first, so that rectangles of an earlier selection cannot be
    // reported for an empty strip.
    bar = SelectionBarDrawing{};
    bar.frame = ImGui::GetFrameCount();
    const SelectionBarLayoutResult layout = LayoutFor(width, state.selection.size());
    bar.rect = {origin.x, origin.y, origin.x + width, origin.y + layout.bar_height};
    ImDrawList* draw = ImGui::GetWindowDrawList();
    draw->AddRectFilled(Min(bar.rect), Max(bar.rect), ThemeColorU32(1));
    // The theme's button colour at a tenth of its alpha is laid over the ground as a faint tint.
    const ImVec4 tint = ImGui::GetStyleColorVec4(ImGuiCol_Button);
    draw->AddRectFilled(Min(bar.rect), Max(bar.rect),
                        ImGui::GetColorU32(ImVec4(tint.x, tint.y, tint.z, tint.w * 0.1f)));
    const float line = std::max(Px(1), 1.0f);
    draw->AddRectFilled(ImVec2(bar.rect.x0, bar.rect.y1 - line), Max(bar.rect), ThemeColorU32(5));
    // The ground and the bottom line are painted by now, so the strip keeps its look and space
    // without a selection, and an empty choice goes back.
    if (state.selection.empty()) return chosen;
    bar.drawn = true;
    bar.lines = layout.line_count;
    // The layout counts from the strip's own corner; adding the origin gives screen positions for
    // drawing, clicks and the report.
    for (size_t i = 0; i < layout.items.size(); ++i) {
        const SelectionBarItem& item = layout.items[i];
        bar.items[i] = {origin.x + item.x, origin.y + item.y, origin.x + item.x + item.width,
                        origin.y + item.y + item.height};
    }
    // The real count is written here; the minimum of one in LayoutFor concerns the measuring
    // alone.
    const std::string text = CountText(state.selection.size());
    CentredText(draw, bar.items[kText], text.c_str(), Px(13), ThemeColorU32(7), 0.0f);
    for (size_t i = 0; i < kChips.size(); ++i)
        if (DrawChip(draw, kChips[i], bar.items[kApproved + i])) chosen.status = kChips[i].status;
    // The layout's clipped flag for this item selects the compact form.
    chosen.apply_order = DrawApplyOrder(draw, bar.items[kApplyOrder], layout.items[kApplyOrder].clipped);
    chosen.deselect_all = DrawDeselect(draw, bar.items[kDeselectAll]);
    return chosen;
}

// Two kinds of nothing: null for the whole strip when it has not been drawn lately, and null for
// each item when the strip was drawn with no shots picked.
json ContactSheetSelectionBarJson() {
    const SelectionBarDrawing& bar = DrawnSelectionBar();
    if (bar.frame < 0 || ImGui::GetCurrentContext() == nullptr || ImGui::GetFrameCount() - bar.frame > 2) return json();
    auto rect = [](const ContactSheetRect& r) { return json::array({r.x0, r.y0, r.x1, r.y1}); };
    auto item = [&](int i) { return bar.drawn ? rect(bar.items[static_cast<size_t>(i)]) : json(); };
    return {{"drawn", bar.drawn},
            {"rect", rect(bar.rect)},
            {"lines", bar.lines},
            {"items",
             {{"text", item(kText)},
              {"approved", item(kApproved)},
              {"pending", item(kPending)},
              {"not_approved", item(kNotApproved)},
              {"apply_order", item(kApplyOrder)},
              {"deselect_all", item(kDeselectAll)}}}};
}
