/*
 * Keeps the panel pins in the live preferences and ties them to the shown flags, slide amounts and
 * closed choices of FullScreenPanels. A click or command goes through SetPin, which writes the
 * preference and saves the session at once; settings being read go the other way, through the
 * effect installed by InstallPanelPinEffect, which brings a pinned side panel in. The timeline has
 * a shown preference beside its pin, restored by ApplySavedTimelineShown. No pin is cached here,
 * so PanelPins and the buttons read the preferences anew on each call.
 */
#include "app/panel_frame/panel_pins.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include "foundation/debug_log.h"
#include "settings/preference_effects.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/layout/docked_headers.h"
#include "ui/layout/title_bar_button.h"
#include "ui/theme_style.h"

namespace {

// Points straight into the live preferences, so a write through it changes the setting. Null for a
// slot that has no pin.
bool* PinOf(PanelSlot slot) {
    LivePreferences& preferences = Preferences();
    switch (slot) {
        case kPanelTimeline: return &preferences.timeline_pinned;
        case kPanelMedia: return &preferences.left_panel_pinned;
        case kPanelInspector: return &preferences.right_panel_pinned;
        default: return nullptr;
    }
}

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
    // In a 20 by 20 box, inset is 4.4 and shift 2.8, so the back frame spans 7.2 to 15.6 across
    // and 4.4 to 12.8 down; the front one has the same size, moved 2.8 left and down.
    const ImVec2 back_min(box.Min.x + inset + shift, box.Min.y + inset);
    const ImVec2 back_max(box.Max.x - inset, box.Max.y - inset - shift);
    draw.AddRect(back_min, back_max, colour, 0.0f, 0, 1.0f);
    draw.AddRect(ImVec2(back_min.x - shift, back_min.y + shift), ImVec2(back_max.x - shift, back_max.y + shift), colour,
                 0.0f, 0, 1.0f);
}

const char* CopyId(PanelSlot slot) {
    return slot == kPanelTimeline ? "##CopyT" : slot == kPanelMedia ? "##CopyL" : "##CopyR";
}

// Precondition: PinOf(slot) is not null; DrawPanelPinButton and RunPanelCommand both check this
// first. The preference is written before the save.
void SetPin(PanelSlot slot, bool pinned, int32_t playhead) {
    *PinOf(slot) = pinned;
    WriteDebugLog(std::string("[Panels] ") + PanelName(slot) + (pinned ? " pinned" : " unpinned"));
    SaveSessionConfig(playhead);
}

// Clears the closed choice as well as raising the flag, because PinsHoldingPanels ignores the pin
// of a side panel marked closed. The slide jumps to 1, so the panel is there without an animation.
void ShowPinnedPanel(FullScreenPanels& panels, PinnedPanel panel) {
    if (panel == PinnedPanel::TopBar) return;  // no top bar in this build
    const PanelSlot slot = panel == PinnedPanel::Left ? kPanelMedia : kPanelInspector;
    if (slot == kPanelMedia) panels.choices.media_closed = false;
    if (slot == kPanelInspector) panels.choices.inspector_closed = false;
    panels.flags[slot] = true;
    panels.slides.amount[slot] = 1.0f;
}

}  // namespace


float TitleButtonsRoom(int32_t buttons) {
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window == nullptr || buttons <= 0 || !IsDockedWindowWithOwnHeader(window)) return 0.0f;
    // The room is measured from the left edge of the leftmost button, less a small scaled gap.
    // With that edge at 340, a scale of 1 and a work area ending at 400, leftmost is 338 and the
    // room 62.
    const float leftmost =
        TitleButtonRect(*window, ImGui::GetStyle(), ImGui::GetFrameHeight(), buttons).Min.x - std::round(2.0f * UiScale());
    return std::max(0.0f, window->WorkRect.Max.x - leftmost);
}

PanelRect CurrentTitleButtonBox(int32_t position) {
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window == nullptr) return {};
    const ImRect box = TitleButtonRect(*window, ImGui::GetStyle(), ImGui::GetFrameHeight(), position);
    return {box.Min.x, box.Min.y, box.GetWidth(), box.GetHeight()};
}

void InstallPanelPinEffect(FullScreenPanels& panels) {
    // Starting from the effects already installed keeps the others; only show_pinned_panel is
    // replaced. The lambda holds a reference, so `panels` must outlive the installed effects.
    PreferenceEffects effects = CurrentPreferenceEffects();
    effects.show_pinned_panel = [&panels](PinnedPanel panel) { ShowPinnedPanel(panels, panel); };
    SetPreferenceEffects(std::move(effects));
    // The settings of this start may have been read already.
    if (Preferences().left_panel_pinned) ShowPinnedPanel(panels, PinnedPanel::Left);
    if (Preferences().right_panel_pinned) ShowPinnedPanel(panels, PinnedPanel::Right);
}

std::array<bool, 3> PanelPins() {
    const LivePreferences& preferences = Preferences();
    return {preferences.timeline_pinned, preferences.left_panel_pinned, preferences.right_panel_pinned};
}

bool DrawPanelPinButton(PanelSlot slot, int32_t playhead) {
    bool* pin = PinOf(slot);
    if (pin == nullptr) return false;
    const TitleBarIcon copy_icon = [](ImDrawList& draw, const ImRect& box, bool hovered) {
        DrawCopyGlyph(draw, box, hovered);
    };
    const TitleBarIcon pin_icon = [pinned = *pin](ImDrawList& draw, const ImRect& box, bool hovered) {
        DrawPinGlyph(draw, box, pinned, hovered);
    };
    const bool copy = TitleBarIconButton(CopyId(slot), copy_icon, 1, false, "New Window: open a copy of this panel");
    if (TitleBarIconButton(PinId(slot), pin_icon, 2, *pin, "Keep window open")) SetPin(slot, !*pin, playhead);
    return copy;
}

void RunPanelCommand(FullScreenPanels& panels, PanelSlot slot, bool auto_hide, double now, int32_t playhead) {
    if (auto_hide || PinOf(slot) == nullptr) {
        TogglePanel(panels, slot, auto_hide, now);
        return;
    }
    // The timeline follows its pin; a side panel's pin follows the panel.
    const bool shown = slot == kPanelTimeline ? !*PinOf(slot) : PanelReveal(panels, slot, false) <= 0.0f;
    panels.flags[slot] = shown;
    if (slot == kPanelTimeline) Preferences().timeline_shown = shown;
    if (slot == kPanelMedia) panels.choices.media_closed = !shown;
    if (slot == kPanelInspector) panels.choices.inspector_closed = !shown;
    SetPin(slot, shown, playhead);
}

void SetTimelineShown(FullScreenPanels& panels, bool shown, int32_t playhead) {
    panels.flags[kPanelTimeline] = shown;
    Preferences().timeline_shown = shown;
    WriteDebugLog(std::string("[Panels] timeline ") + (shown ? "shown" : "hidden"));
    SaveSessionConfig(playhead);
}

void ApplySavedTimelineShown(FullScreenPanels& panels) {
    panels.flags[kPanelTimeline] = Preferences().timeline_shown;
    // Setting the slide along with the flag puts the timeline at its end position at once;
    // SetTimelineShown sets only the flag.
    panels.slides.amount[kPanelTimeline] = Preferences().timeline_shown ? 1.0f : 0.0f;
}

std::array<bool, 3> PinsHoldingPanels(const FullScreenPanels& panels) {
    // Works on a copy: the saved pin stays set while the panel is closed, and holds again once the
    // closed choice is cleared.
    std::array<bool, 3> pins = PanelPins();
    if (panels.choices.media_closed) pins[kPanelMedia] = false;
    if (panels.choices.inspector_closed) pins[kPanelInspector] = false;
    return pins;
}
