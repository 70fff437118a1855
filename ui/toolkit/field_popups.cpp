/*
 * Wraps ImGui fields, popups and windows, and paints notice cards in colours looked up from the
 * current theme palette at each draw, so a theme change shows in the next frame. The field helpers
 * work on the caller's own char buffer and report whether they emptied it. For notices, the caller
 * supplies the rectangles: DrawNoticeCard paints the backdrop, then the title, then hands each
 * action to DrawNoticeAction and passes the clicked one back. The Begin functions leave the
 * matching End call to the caller.
 */
#include "ui/toolkit/field_popups.h"

#include <cmath>

#include <imgui_internal.h>

#include "ui/theme_palette.h"
#include "ui/themed_tabs.h"
#include "ui/toolkit/kit_scale.h"

namespace {

// Besides the clear button, this slot fills a non-primary notice action under the pointer.
constexpr int kClearHoverSlot = 91;
constexpr int kCrossHoverSlot = 7;
constexpr int kCrossSlot = 9;
constexpr int kPopupCardFillSlot = 2;
constexpr int kCardHighlightSlot = 45;
constexpr int kPopupCardOutlineSlot = 4;
constexpr int kCardTitleSlot = 7;
constexpr int kPrimaryFillSlot = 12;
constexpr int kPrimaryLabelSlot = 13;
constexpr int kActionOutlineSlot = 6;
constexpr int kActionLabelSlot = 8;

// Returns the palette's ready-packed colour as it is, without the ImGui style alpha; SlotWithAlpha
// goes through GetColorU32, which multiplies that alpha in.
ImU32 SlotPacked(int slot) { return CurrentThemePalette().packed[slot]; }

ImU32 SlotWithAlpha(int slot, float alpha) {
    const ThemeColour c = CurrentThemePalette().style[slot];
    return ImGui::GetColorU32(ImVec4(c.r, c.g, c.b, c.a * alpha));
}

ImVec2 RectMin(const SessionUiRect& r) { return ImVec2(r.x0, r.y0); }
ImVec2 RectMax(const SessionUiRect& r) { return ImVec2(r.x1, r.y1); }

// Bytes 0x80 to 0xBF continue a UTF-8 character; any other byte starts one. "é" is C3 A9 and so
// counts once, at C3.
bool StartsUtf8Character(unsigned char byte) { return byte < 0x80 || byte > 0xBF; }

}  // namespace

float ClearButtonSide(float scale, float field_height) {
    const float margin = std::max(kit::ScaledS1(1.0f, scale), 1.0f);
    // With a scaled side of 16 and a margin of 1, a field 14 high gives 12. A field 6 high gives
    // 4, which the floor raises to 8, so the button may then be taller than the field.
    return std::max(std::min(kit::ScaledS1(16.0f, scale), field_height - 2.0f * margin), 8.0f);
}

ImVec2 ClearButtonCentre(float scale, ImVec2 field_min, ImVec2 field_max) {
    // Sits half of a scaled 22 px strip in from the right edge: with the strip at 22 and the edge
    // at 300, x is 289. The strip does not shrink with the button's side, so the centre keeps its
    // x in a low field.
    return ImVec2(std::round(field_max.x - kit::ScaledS1(22.0f, scale) * 0.5f),
                  std::round((field_min.y + field_max.y) / 2.0f));
}

bool DrawColorDotItem(const char* id, char* buffer, float scale, ImVec2 field_min, ImVec2 field_max) {
    if (buffer == nullptr || buffer[0] == '\0') return false;
    const float side = ClearButtonSide(scale, field_max.y - field_min.y);
    const ImVec2 c = ClearButtonCentre(scale, field_min, field_max);
    // The clickable area is the full square around the circle, so its corners respond too.
    const ImRect hit(ImVec2(c.x - side / 2, c.y - side / 2), ImVec2(c.x + side / 2, c.y + side / 2));
    const ImGuiID item = ImGui::GetID(id);
    // The field already owns the line: the button is an item over it that takes no room.
    if (!ImGui::ItemAdd(hit, item)) return false;
    bool hovered = false;
    bool held = false;
    // With the default flags a click counts on release over the button, not on press.
    const bool clicked = ImGui::ButtonBehavior(hit, item, &hovered, &held);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    if (hovered) {
        draw->AddCircleFilled(c, side / 2, SlotPacked(kClearHoverSlot));
        SetTooltipInMainViewport("Clear");
    }
    // Half the cross's extent: a side of 16 gives 3.52, so the cross spans about 7 px inside the
    // circle.
    const float k = 0.22f * side;
    const ImU32 cross = SlotPacked(hovered ? kCrossHoverSlot : kCrossSlot);
    const float thickness = std::max(1.5f * kit::S1(scale), 1.0f);
    draw->AddLine(ImVec2(c.x - k, c.y - k), ImVec2(c.x + k, c.y + k), cross, thickness);
    draw->AddLine(ImVec2(c.x - k, c.y + k), ImVec2(c.x + k, c.y - k), cross, thickness);
    if (!clicked) return false;
    // Ends the string at its first byte; the bytes behind it stay in the buffer.
    buffer[0] = '\0';
    return true;
}

bool ClearFieldOnEscape(char* buffer) {
    if (buffer == nullptr || buffer[0] == '\0') return false;
    // Both tests are needed: deactivation alone would also clear on a click elsewhere, and the key
    // alone would clear on an Escape meant for something else. They concern the last item, so call
    // this right after the field and before DrawColorDotItem, which adds an item of its own.
    if (!ImGui::IsItemDeactivated() || !ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) return false;
    buffer[0] = '\0';
    return true;
}

// Runs only for fields drawn with ImGuiInputTextFlags_CallbackEdit. The limit counts characters,
// not bytes: 4000 two-byte characters are kept whole, and the cut then falls at byte 8000.
int InputCharLimitCallback(ImGuiInputTextCallbackData* data) {
    if (data->EventFlag != ImGuiInputTextFlags_CallbackEdit) return 0;
    int32_t starts = 0;
    for (int i = 0; i < data->BufTextLen; ++i) {
        if (!StartsUtf8Character(static_cast<unsigned char>(data->Buf[i]))) continue;
        if (++starts <= kFieldCharLimit) continue;
        // `i` is where a character starts, so the cut never leaves half of one. The loop must end
        // here because DeleteChars changes BufTextLen.
        data->DeleteChars(i, data->BufTextLen - i);
        break;
    }
    return 0;
}

int TrackCaretCallback(ImGuiInputTextCallbackData* data) {
    // ImGui calls this only while the field is active, so the stored offset keeps its last value
    // once the field loses focus.
    if (data->EventFlag != ImGuiInputTextFlags_CallbackAlways || data->UserData == nullptr) return 0;
    // With nothing selected the library leaves the selection where it last
    // was: the caret is the cursor then.
    const bool selected = data->SelectionStart != data->SelectionEnd;
    *static_cast<int32_t*>(data->UserData) = selected ? data->SelectionStart : data->CursorPos;
    return 0;
}

// Without platform windows every popup already opens inside the main window;
// these keep one call per role so callers need not know that.
bool BeginComboInMainViewport(const char* label, const char* preview, ImGuiComboFlags flags) {
    return ImGui::BeginCombo(label, preview, flags);
}

// `may_open` governs opening only: a menu that is already open stays open when it turns false.
// OpenPopup and BeginPopup must run at the same ID level, since the name is hashed with the ID
// stack.
bool BeginContextPopupInMainViewport(const char* name, ImGuiWindowFlags flags, bool may_open) {
    // Hovering is false over an open popup, so a right-click there leaves this menu closed.
    if (may_open && ImGui::IsMouseReleased(ImGuiMouseButton_Right) &&
        ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows))
        ImGui::OpenPopup(name);
    // The library keeps a popup's corner on screen but not its length: a
    // menu taller than the main window scrolls inside it instead. Unused
    // when the popup is closed (the library drops it then).
    const ImGuiViewport* main = ImGui::GetMainViewport();
    const ImVec2 margin = ImGui::GetStyle().DisplaySafeAreaPadding;
    // Applies to the next window begun, so it must stay directly before BeginPopup. A 1280 x 720
    // work area with a padding of 3 allows 1274 x 714; the floor of 1 keeps the limit positive in
    // a tiny window.
    ImGui::SetNextWindowSizeConstraints(ImVec2(0.0f, 0.0f), ImVec2(std::max(main->WorkSize.x - 2.0f * margin.x, 1.0f),
                                                                   std::max(main->WorkSize.y - 2.0f * margin.y, 1.0f)));
    return ImGui::BeginPopup(name, flags);
}

// The result is true on every call, so EndTooltip is always due.
bool BeginTooltipInMainViewport() {
    ImGui::BeginTooltip();
    return true;
}

bool BeginOverlayWindow(const char* name, const SessionUiRect& rect) {
    ImGui::SetNextWindowPos(RectMin(rect), ImGuiCond_Always);
    // ImGui takes a size of 0 on an axis as a request to fit the content, so an empty or inverted
    // rectangle is raised to 1 px.
    ImGui::SetNextWindowSize(ImVec2(std::max(rect.x1 - rect.x0, 1.0f), std::max(rect.y1 - rect.y0, 1.0f)),
                             ImGuiCond_Always);
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    // Inputs stay enabled, so buttons placed in the overlay still receive clicks.
    constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize |
                                        ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoScrollbar |
                                        ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoCollapse |
                                        ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoSavedSettings |
                                        ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
    const bool open = ImGui::Begin(name, nullptr, kFlags);
    // Begin has already read both values; popping them here, before the content and whatever
    // `open` is, keeps them from leaking into windows begun inside.
    ImGui::PopStyleVar(2);
    return open;
}

bool DrawNoticeAction(const NoticeAction& action, const SessionUiRect& rect, float scale) {
    const float l = kit::S1(scale);
    ImGui::SetCursorScreenPos(RectMin(rect));
    // InvisibleButton asserts on a zero size, hence the floor of 1. The id must be non-empty and
    // differ from its neighbours', or the buttons would share one ImGui state.
    const bool clicked = ImGui::InvisibleButton(
        action.id.c_str(), ImVec2(std::max(rect.x1 - rect.x0, 1.0f), std::max(rect.y1 - rect.y0, 1.0f)));
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const float rounding = std::round(l * 6.0f);
    // A primary action looks the same hovered or not; the hover fill belongs to the outlined kind.
    if (action.primary) {
        draw->AddRectFilled(RectMin(rect), RectMax(rect), SlotPacked(kPrimaryFillSlot), rounding);
    } else {
        if (hovered) draw->AddRectFilled(RectMin(rect), RectMax(rect), SlotPacked(kClearHoverSlot), rounding);
        draw->AddRect(RectMin(rect), RectMax(rect), SlotPacked(kActionOutlineSlot), rounding, 0,
                      std::max(std::round(l), 1.0f));
    }
    // Measured and drawn at this same size, 12 px for a 16 px font, so the centring holds.
    const float font = ImGui::GetFontSize() * 0.75f;
    const ImVec2 size = ImGui::GetFont()->CalcTextSizeA(font, FLT_MAX, 0.0f, action.label.c_str());
    const ImVec2 at(std::round((rect.x0 + rect.x1 - size.x) / 2), std::round((rect.y0 + rect.y1 - size.y) / 2));
    draw->AddText(ImGui::GetFont(), font, at, SlotPacked(action.primary ? kPrimaryLabelSlot : kActionLabelSlot),
                  action.label.c_str());
    return clicked;
}

ImU32 NoticeBackdropFill() { return SlotPacked(kPopupCardFillSlot); }

void DrawNoticeBackdrop(ImDrawList* draw, const SessionUiRect& box, float rounding, float scale, float opacity) {
    const ThemeColour fill = CurrentThemePalette().style[kPopupCardFillSlot];
    // `opacity` replaces the fill's own alpha but multiplies the outline's: at 0.5, an outline
    // with alpha 0.8 is drawn at 0.4 while the fill is at 0.5. Both are also scaled by the ImGui
    // style alpha.
    draw->AddRectFilled(RectMin(box), RectMax(box), ImGui::GetColorU32(ImVec4(fill.r, fill.g, fill.b, opacity)),
                        rounding);
    draw->AddRect(RectMin(box), RectMax(box), SlotWithAlpha(kPopupCardOutlineSlot, opacity), rounding, 0,
                  std::max(std::round(kit::S1(scale)), 1.0f));
}

int32_t DrawNoticeCard(const NoticeCard& card, const NoticeCardRects& rects, float scale) {
    const float l = kit::S1(scale);
    const float rounding = std::round(l * 10.0f);
    ImDrawList* draw = ImGui::GetWindowDrawList();
    DrawNoticeBackdrop(draw, rects.box, rounding, scale);
    if (card.highlighted)
        draw->AddRect(RectMin(rects.box), RectMax(rects.box), SlotWithAlpha(kCardHighlightSlot, 0.4f), rounding, 0,
                      std::max(std::round(l), 1.0f));
    // The last argument is the wrap width. ImGui reads 0 there as no wrapping, so a title
    // rectangle without width is given 1.
    draw->AddText(ImGui::GetFont(), ImGui::GetFontSize() * 0.8125f, RectMin(rects.title), SlotPacked(kCardTitleSlot),
                  card.title.c_str(), nullptr, std::max(rects.title.x1 - rects.title.x0, 1.0f));
    // 0 stands for no click, so an action that must be recognised needs a non-zero `action` value.
    int32_t clicked = 0;
    // Actions and rectangles are paired by index, and the loop stops at the end of the shorter
    // list.
    for (std::size_t i = 0; i < card.actions.size() && i < rects.actions.size(); ++i)
        if (DrawNoticeAction(card.actions[i], rects.actions[i], scale)) clicked = card.actions[i].action;
    return clicked;
}
