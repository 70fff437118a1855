/*
 * Submits ImGui items for a toolbar and a transport bar and paints over them by hand. A toolbar
 * piece places an invisible button, stores its rectangle, then reads the hover state and paints,
 * so the item reads have to come before another item is submitted. Transport pieces take their
 * position from a shared context and move its x on, which makes call order the left-to-right
 * order. The caller holds the state between frames: fold flag, drag offset and click flags come in
 * by reference or value, and this code keeps none.
 */
#include "ui/toolkit/essential_strip_pieces.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/theme_colour_lookup.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/draw_primitives.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/vector_icons.h"

namespace {

// The test is written as "greater than zero" so that a NaN scale falls back to 1 as well.
float StripScale(float scale) { return scale > 0.0f ? scale : 1.0f; }

// Rounds to whole pixels so edges stay crisp: 20 at scale 1.25 gives 25, and 9 at 1.5 gives 13.5,
// which rounds to 14.
float StripPx(float pixels, float s) { return std::round(pixels * s); }

ImDrawList* StripDrawList(const ToolbarPieceContext& context) {
    return context.draw_list != nullptr ? context.draw_list : ImGui::GetWindowDrawList();
}

// Asks about the last submitted item, so call it before submitting another. The flag is needed
// because ImGui otherwise reports a disabled item as not hovered, and a disabled button would lose
// its tooltip. Passing the text through "%s" keeps a percent sign in it literal.
void StripTooltipOnHover(const std::string& text) {
    if (!text.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
        SetTooltipInMainViewport("%s", text.c_str());
}

// This conversion does not apply the ImGui style alpha, so BeginDisabled has no effect on the
// result; a caller that wants a faded colour passes the fade in `alpha_factor`.
uint32_t StripColourWithAlpha(ThemeColour colour, float alpha_factor) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(colour.r, colour.g, colour.b, colour.a * alpha_factor));
}

}  // namespace

FoldChevron FoldChevronPoints(bool folded, float cx, float cy, float h) {
    // Folded, the chevron points right (the way the toolbar opens); unfolded, left.
    const float tip = folded ? h / 2 : -h / 2;
    // With cx 10, cy 20 and h 4, folded gives (8,16), (12,20), (8,24); unfolded, the negative tip
    // mirrors x to 12, 8, 12.
    return {{cx - tip, cx + tip, cx - tip}, {cy - h, cy, cy + h}};
}

// `changed` is set on a click and otherwise left alone, so the caller must clear it beforehand.
void DrawToolbarFoldButton(const ToolbarPieceContext& context, ToolbarFold& fold, bool& changed, ItemRect& rect,
                           const std::string& tooltip) {
    const float s = StripScale(context.scale);
    if (ImGui::InvisibleButton("##toolbar_fold", ImVec2(StripPx(20.0f, s), context.height))) {
        fold.folded = !fold.folded;
        changed = true;
    }
    rect = LastItemRect();
    const bool hovered = ImGui::IsItemHovered();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* list = StripDrawList(context);
    if (hovered) list->AddRectFilled(min, max, ThemeColorU32(2), context.rounding);
    const float cx = (min.x + max.x) * 0.5f;
    const float cy = (min.y + max.y) * 0.5f;
    // Read after the click has toggled the fold, so the chevron already points the new way in the
    // frame of the click.
    const FoldChevron chevron = FoldChevronPoints(fold.folded, cx, cy, StripPx(4.0f, s));
    const ImVec2 points[3] = {ImVec2(chevron.x[0], chevron.y[0]), ImVec2(chevron.x[1], chevron.y[1]),
                              ImVec2(chevron.x[2], chevron.y[2])};
    list->AddPolyline(points, 3, ThemeColorU32(hovered ? 7 : 8), ImDrawFlags_None, std::max(1.5f * s, 1.5f));
    if (hovered) StripTooltipOnHover(tooltip);
}

// ImGui resolves `popup_id` against the current ID stack, both when opening and when asking
// whether it is open. The caller must therefore begin the popup at the same ID level as this call.
uint32_t DrawToolbarDropdownButton(const ToolbarPieceContext& context, const char* button_id, const char* popup_id,
                                   float width, bool lit, bool enabled, ItemRect& rect) {
    const float s = StripScale(context.scale);
    if (!enabled) ImGui::BeginDisabled();
    if (ImGui::InvisibleButton(button_id, ImVec2(width, context.height))) ImGui::OpenPopup(popup_id);
    rect = LastItemRect();
    const bool hovered = ImGui::IsItemHovered();
    // Asked after OpenPopup, so the open fill shows from the frame of the click and stays while
    // the pointer is inside the popup.
    const bool open = ImGui::IsPopupOpen(popup_id);
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* list = StripDrawList(context);
    // Lit takes precedence: a lit button keeps its accent fill when hovered or open.
    if (lit) {
        list->AddRectFilled(min, max, ThemeColorU32(12), context.rounding);
    } else if ((enabled && hovered) || open) {
        list->AddRectFilled(min, max, ThemeColorU32(2), context.rounding);
    }
    // The 0.4 fade is part of the packed colour, so an icon the caller draws after EndDisabled
    // still matches the faded chevron.
    const uint32_t colour = StripColourWithAlpha(ThemeStyleColor(lit ? 13 : 7), enabled ? 1.0f : 0.4f);
    DrawChevronDown(list, ImVec2(max.x - StripPx(9.0f, s), (min.y + max.y) * 0.5f), s, colour);
    if (!enabled) ImGui::EndDisabled();
    return colour;
}

PlacedBox ClampBoxIntoRect(float x, float y, float width, float height, float left, float top, float bounds_width,
                           float bounds_height, float margin) {
    // With bounds from 0 to 1000, margin 6 and size 200, least is 6 and most is 794, so 900
    // becomes 794. With size 1200, most is -206 and the outer max returns 6. std::clamp could not
    // be used here, since it requires the low limit not to exceed the high one.
    const auto clamp = [](float value, float size, float low, float extent, float keep) {
        const float least = low + keep;
        const float most = low + extent - keep - size;
        return std::max(std::min(value, most), least);  // too big: kept at the low edge
    };
    return {clamp(x, width, left, bounds_width, margin), clamp(y, height, top, bounds_height, margin)};
}

PlacedBox ClampToolbarOffset(float base_x, float base_y, float offset_x, float offset_y, float window_width,
                             float window_height, const ToolbarBounds& bounds, float scale) {
    // The toolbar's own place (offset 0,0) is the workspace's to choose.
    if (bounds.width <= 0.0f || bounds.height <= 0.0f || (offset_x == 0.0f && offset_y == 0.0f))
        return {offset_x, offset_y};
    // Clamps the position, not the offset, then takes the base off again. With base 100, offset
    // -300, bounds starting at 0 and scale 1, the position -200 is moved to 6 and the offset
    // becomes -94.
    const PlacedBox placed =
        ClampBoxIntoRect(base_x + offset_x, base_y + offset_y, window_width, window_height, bounds.left, bounds.top,
                         bounds.width, bounds.height, StripPx(6.0f, StripScale(scale)));
    return {placed.x - base_x, placed.y - base_y};
}

int TransportIconKind(int32_t element) {
    // Indexed by element number, so the order is fixed, and the bound tested below must equal the
    // array's length.
    static constexpr int kKinds[11] = {-1, 4, 100, 6, 7, 8, 101, 9, -1, 16, 14};
    return element >= 0 && element < 11 ? kKinds[element] : -1;
}

bool DrawEssentialPill(const char* id, const char* label, float width, float height, int background_slot, int text_slot,
                       int border_slot, float rounding, bool enabled, ItemRect& rect) {
    if (!enabled) ImGui::BeginDisabled();
    const bool clicked = ImGui::InvisibleButton(id, ImVec2(width, height)) && enabled;
    rect = LastItemRect();
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* list = ImGui::GetWindowDrawList();
    // Packed by the library so that a disabled pill fades with the style.
    list->AddRectFilled(min, max, ThemeColorWithAlpha(background_slot, 1.0f), rounding);
    list->AddRect(min, max, ThemeColorWithAlpha(border_slot, 1.0f), rounding);
    // Measured with the part after "##" hidden and drawn up to that same point, so a label may
    // carry an ID suffix without being pushed off centre.
    const ImVec2 text = ImGui::CalcTextSize(label, nullptr, true);
    list->AddText(ImVec2(std::round((min.x + max.x - text.x) * 0.5f), std::round((min.y + max.y - text.y) * 0.5f)),
                  ThemeColorWithAlpha(text_slot, 1.0f), label, ImGui::FindRenderedTextEnd(label));
    // Must pair with the BeginDisabled above under the same condition, or ImGui's disabled stack
    // is left unbalanced.
    if (!enabled) ImGui::EndDisabled();
    return clicked;
}

// Lets a caller reserve room before drawing; DrawTransportPill takes its width from here, so the
// two agree. At scale 1 a label 30 wide gives 2 x 10 + 30 = 50.
float MeasureTransportPill(const TransportPieceContext& context, const char* label) {
    const float s = StripScale(context.scale);
    PushFontScaled(nullptr, 0.9f);
    const float width = std::round(2.0f * StripPx(10.0f, s) + ImGui::CalcTextSize(label, nullptr, true).x);
    PopFontScaled();
    return width;
}

void DrawTransportPill(TransportPieceContext& context, const char* id, const char* label, const std::string& tooltip,
                       bool& clicked, ItemRect& rect) {
    const float s = StripScale(context.scale);
    const float width = MeasureTransportPill(context, label);
    // Same font factor as in the measurement, since DrawEssentialPill measures and draws the label
    // in the current font; a different one would break the padding.
    PushFontScaled(nullptr, 0.9f);
    ImGui::SetCursorScreenPos(ImVec2(context.x, context.y));
    if (DrawEssentialPill(id, label, width, context.pill_height, 3, 7, 4, StripPx(6.0f, s), context.frame_count > 0,
                          rect))
        clicked = true;
    PopFontScaled();
    // The pill is still the last item here, and its tooltip also shows while the clip has no
    // frames.
    StripTooltipOnHover(tooltip);
    context.x += width;
}

float DrawTransportIconButton(TransportPieceContext& context, int32_t element, const char* id, bool active,
                              const std::string& tooltip, bool& clicked, ItemRect& rect) {
    // Elements without an icon, such as 0 and 8, pass -1 on as the kind.
    const int kind = TransportIconKind(element);
    const float size = context.button_size;
    ImGui::SetCursorScreenPos(ImVec2(context.x, context.y));
    const bool disabled = context.frame_count < 1;
    if (disabled) ImGui::BeginDisabled();
    const bool pressed = VectorIconButton(id, kind, ImVec2(size, size), active, false, context.scale);
    rect = LastItemRect();
    if (pressed && context.frame_count > 0) clicked = true;
    if (disabled) ImGui::EndDisabled();
    StripTooltipOnHover(tooltip);
    // Advances by the button alone; a gap between buttons is for the caller to add to `context.x`.
    context.x += size;
    return context.x;
}
