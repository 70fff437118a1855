/*
 * Draws the copy and pin buttons in panel title rows and keeps pins, panel visibility and saved
 * preferences in step. The pins live in the live preferences, while FullScreenPanels holds the
 * visible flags, the slide amounts and the user's closed choices. Pin changes made here go through
 * SetPin, which logs them and saves the session. At start-up InstallPanelPinEffect opens the
 * pinned side panels and ApplySavedTimelineShown restores the timeline.
 */
#include "app/loop/panel_pins.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "foundation/debug_log.h"
#include "settings/preference_effects.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/layout/docked_headers.h"
#include "ui/theme_style.h"

namespace {

// A docked panel whose header row is its own tab bar: the squares of that
// row's height at its right end, 2 px × scale apart, as the chrome report
// gives them.
ImRect HeaderButtonRect(const ImGuiWindow& window, int32_t position) {
    const float s = UiScale();
    const PanelRect header = DockedWindowHeaderRect(&window, ImGui::GetFontSize(), s);
    // Position 1 is the rightmost. With a header from x = 0, 300 wide and 20 high, at scale 1,
    // position 1 spans 280 to 300 and position 2 spans 258 to 278.
    const float h = header.h, x1 = header.x + header.w - static_cast<float>(position - 1) * (h + std::round(2.0f * s));
    return ImRect(ImVec2(x1 - h, header.y), ImVec2(x1, header.y + h));
}

// Finds a button's square, counted from the right, for three kinds of window: a docked one with
// its own header, one with an ImGui title bar, and one without, where a strip at the top of the
// window serves as the row. With a right edge of 300, side 20, and padding and spacing of 4,
// position 1 starts at x = 276 and position 2 at 252.
ImRect TitleButtonRect(const ImGuiWindow& window, const ImGuiStyle& style, float side, int32_t position) {
    if (IsDockedWindowWithOwnHeader(&window)) return HeaderButtonRect(window, position);
    const bool titled = (window.Flags & ImGuiWindowFlags_NoTitleBar) == 0;
    const ImRect row = titled ? window.TitleBarRect()
                              : ImRect(window.Pos, ImVec2(window.Pos.x + window.Size.x,
                                                          window.Pos.y + style.WindowPadding.y * 2.0f + side));
    const float x = row.Max.x - style.FramePadding.x - side * static_cast<float>(position) -
                    style.ItemInnerSpacing.x * static_cast<float>(position - 1);
    // A title bar centres the button vertically; without one the button starts below the window
    // padding, level with the content's first row.
    const float y = titled ? row.Min.y + (row.GetHeight() - side) * 0.5f : row.Min.y + style.WindowPadding.y;
    return ImRect(ImVec2(x, y), ImVec2(x + side, y + side));
}


// The returned pointer goes straight into the live preferences, so writing through it changes the
// setting. Slots without a pin give null, which callers must test before they use SetPin, since it
// dereferences the result unchecked.
bool* PinOf(PanelSlot slot) {
    LivePreferences& preferences = Preferences();
    switch (slot) {
        case kPanelTimeline: return &preferences.timeline_pinned;
        case kPanelMedia: return &preferences.left_panel_pinned;
        case kPanelInspector: return &preferences.right_panel_pinned;
        default: return nullptr;
    }
}

// Anything but the timeline and media slots gets the right panel's id, so this is meant for slots
// that PinOf knows. PanelName and CopyId fall back in the same way.
const char* PinId(PanelSlot slot) {
    return slot == kPanelTimeline ? "##PinT" : slot == kPanelMedia ? "##PinL" : "##PinR";
}

const char* PanelName(PanelSlot slot) {
    return slot == kPanelTimeline ? "timeline" : slot == kPanelMedia ? "left panel" : "right panel";
}

// A pushpin: a head and a needle; filled while pinned.
void DrawPinGlyph(ImDrawList& draw, const ImRect& box, bool pinned, bool hovered) {
    const ImU32 colour = ImGui::GetColorU32(pinned || hovered ? ImGuiCol_Text : ImGuiCol_TextDisabled);
    const ImVec2 centre = box.GetCenter();
    const float r = box.GetWidth() * 0.22f;
    const ImVec2 head(centre.x, centre.y - r * 0.6f);
    if (pinned) {
        draw.AddCircleFilled(head, r, colour);
    } else {
        draw.AddCircle(head, r, colour, 0, 1.5f);
    }
    draw.AddLine(ImVec2(head.x, head.y + r), ImVec2(head.x, box.Max.y - box.GetHeight() * 0.15f), colour, 1.5f);
}

// Two overlapping frames.
void DrawCopyGlyph(ImDrawList& draw, const ImRect& box, bool hovered) {
    const ImU32 colour = ImGui::GetColorU32(hovered ? ImGuiCol_Text : ImGuiCol_TextDisabled);
    const float inset = box.GetWidth() * 0.22f;
    const float shift = box.GetWidth() * 0.14f;
    const ImVec2 back_min(box.Min.x + inset + shift, box.Min.y + inset);
    const ImVec2 back_max(box.Max.x - inset, box.Max.y - inset - shift);
    draw.AddRect(back_min, back_max, colour, 0.0f, 0, 1.0f);
    draw.AddRect(ImVec2(back_min.x - shift, back_min.y + shift), ImVec2(back_max.x - shift, back_max.y + shift), colour,
                 0.0f, 0, 1.0f);
}

const char* CopyId(PanelSlot slot) {
    return slot == kPanelTimeline ? "##CopyT" : slot == kPanelMedia ? "##CopyL" : "##CopyR";
}

void SetPin(PanelSlot slot, bool pinned, int32_t playhead) {
    *PinOf(slot) = pinned;
    // Logged and saved on each call, even when the pin already had this value.
    WriteDebugLog(std::string("[Panels] ") + PanelName(slot) + (pinned ? " pinned" : " unpinned"));
    SaveSessionConfig(playhead);
}

void ShowPinnedPanel(FullScreenPanels& panels, PinnedPanel panel) {
    if (panel == PinnedPanel::TopBar) return;  // no top bar in this build
    const PanelSlot slot = panel == PinnedPanel::Left ? kPanelMedia : kPanelInspector;
    if (slot == kPanelMedia) panels.choices.media_closed = false;
    if (slot == kPanelInspector) panels.choices.inspector_closed = false;
    panels.flags[slot] = true;
    // Setting the slide to its end makes the panel appear fully open at once. The closed choice is
    // cleared above because PinsHoldingPanels would otherwise ignore the pin.
    panels.slides.amount[slot] = 1.0f;
}

}  // namespace


// Width that the given number of header buttons takes from the right of the content area,
// including one gap to their left. Windows without their own docked header give 0, as does a
// header whose buttons end beyond the work area.
float TitleButtonsRoom(int32_t buttons) {
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window == nullptr || buttons <= 0 || !IsDockedWindowWithOwnHeader(window)) return 0.0f;
    const float leftmost = HeaderButtonRect(*window, buttons).Min.x - std::round(2.0f * UiScale());
    return std::max(0.0f, window->WorkRect.Max.x - leftmost);
}

PanelRect CurrentTitleButtonBox(int32_t position) {
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window == nullptr) return {};
    // Uses the same side length and placement as DrawTitleIconButton, so the box matches the
    // button drawn at that position in the same window.
    const ImRect box = TitleButtonRect(*window, ImGui::GetStyle(), ImGui::GetFrameHeight(), position);
    return {box.Min.x, box.Min.y, box.GetWidth(), box.GetHeight()};
}

// Starts from the current effects so that the other callbacks survive the replacement. The
// installed callback keeps a reference to `panels`, which must therefore outlive it.
void InstallPanelPinEffect(FullScreenPanels& panels) {
    PreferenceEffects effects = CurrentPreferenceEffects();
    effects.show_pinned_panel = [&panels](PinnedPanel panel) { ShowPinnedPanel(panels, panel); };
    SetPreferenceEffects(std::move(effects));
    // The settings of this start may have been read already.
    if (Preferences().left_panel_pinned) ShowPinnedPanel(panels, PinnedPanel::Left);
    if (Preferences().right_panel_pinned) ShowPinnedPanel(panels, PinnedPanel::Right);
}

std::array<bool, 3> PanelPins() {
    const LivePreferences& preferences = Preferences();
    // PinsHoldingPanels indexes this array by PanelSlot, so the order here must match the values
    // of kPanelTimeline, kPanelMedia and kPanelInspector.
    return {preferences.timeline_pinned, preferences.left_panel_pinned, preferences.right_panel_pinned};
}

// Places a button at a fixed box in the title row. It adds the item without reserving layout
// space, so the window's cursor and the content below do not move.
bool DrawTitleIconButton(const char* id, int32_t position, TitleIcon icon, const char* tooltip, bool lit) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window == nullptr || window->SkipItems) return false;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImRect box = TitleButtonRect(*window, style, ImGui::GetFrameHeight(), position);
    // The title bar lies outside the content's clipping.
    ImGui::PushClipRect(window->Rect().Min, window->Rect().Max, false);
    const ImGuiID item = window->GetID(id);
    bool hovered = false, held = false;
    // ItemAdd is false when the box is clipped away, and then the button takes no input.
    const bool pressed = ImGui::ItemAdd(box, item) && ImGui::ButtonBehavior(box, item, &hovered, &held);
    if (hovered || held)
        window->DrawList->AddRectFilled(box.Min, box.Max, ImGui::GetColorU32(held ? ImGuiCol_ButtonActive : ImGuiCol_ButtonHovered),
                                        style.FrameRounding);
    if (icon == TitleIcon::Pin) DrawPinGlyph(*window->DrawList, box, lit, hovered);
    else DrawCopyGlyph(*window->DrawList, box, hovered);
    ImGui::PopClipRect();
    // Passing the text through "%s" keeps a percent sign in a tooltip from being read as a format.
    if (hovered) ImGui::SetTooltip("%s", tooltip);
    return pressed;
}

// Handles a pin click itself, but only returns true for the copy button; opening the new window is
// left to the caller.
bool DrawPanelPinButton(PanelSlot slot, int32_t playhead) {
    bool* pin = PinOf(slot);
    if (pin == nullptr) return false;
    const bool copy = DrawTitleIconButton(CopyId(slot), 1, TitleIcon::Copy, "New Window: open a copy of this panel");
    if (DrawTitleIconButton(PinId(slot), 2, TitleIcon::Pin, "Keep window open", *pin)) SetPin(slot, !*pin, playhead);
    return copy;
}

void RunPanelCommand(FullScreenPanels& panels, PanelSlot slot, bool auto_hide, double now, int32_t playhead) {
    if (auto_hide || PinOf(slot) == nullptr) {
        TogglePanel(panels, slot, auto_hide, now);
        return;
    }
    // The timeline follows its pin; a side panel's pin follows the panel.
    const bool shown = slot == kPanelTimeline ? !*PinOf(slot) : PanelReveal(panels, slot, false) <= 0.0f;
    // For example, a pinned timeline is hidden and unpinned, and a side panel that is partly slid
    // out, at 0.3, is hidden too; only a reveal of 0 shows it.
    panels.flags[slot] = shown;
    if (slot == kPanelTimeline) Preferences().timeline_shown = shown;
    if (slot == kPanelMedia) panels.choices.media_closed = !shown;
    if (slot == kPanelInspector) panels.choices.inspector_closed = !shown;
    // The pin ends up equal to the visibility, and this one save also covers the timeline_shown
    // change above.
    SetPin(slot, shown, playhead);
}

// Changes visibility alone and leaves the timeline's pin as it is, unlike RunPanelCommand, which
// sets both.
void SetTimelineShown(FullScreenPanels& panels, bool shown, int32_t playhead) {
    panels.flags[kPanelTimeline] = shown;
    Preferences().timeline_shown = shown;
    WriteDebugLog(std::string("[Panels] timeline ") + (shown ? "shown" : "hidden"));
    SaveSessionConfig(playhead);
}

void ApplySavedTimelineShown(FullScreenPanels& panels) {
    panels.flags[kPanelTimeline] = Preferences().timeline_shown;
    // The slide is put at its end position along with the flag, so the restored timeline does not
    // animate in or out.
    panels.slides.amount[kPanelTimeline] = Preferences().timeline_shown ? 1.0f : 0.0f;
}

std::array<bool, 3> PinsHoldingPanels(const FullScreenPanels& panels) {
    // Works on a copy: a side panel the user closed stops being held open, while its saved pin
    // stays set.
    std::array<bool, 3> pins = PanelPins();
    if (panels.choices.media_closed) pins[kPanelMedia] = false;
    if (panels.choices.inspector_closed) pins[kPanelInspector] = false;
    return pins;
}
