/*
 * Ties each panel's pin, kept in the preferences, to whether the panel shows. Pin clicks, and
 * panel commands outside auto-hide, go through SetPin, which stores, logs and saves the change;
 * the effect installed here lets the preferences open a pinned side panel. PanelPins reports the
 * pins as stored, and PinsHoldingPanels masks those of side panels closed by choice. The squares
 * of the drawn buttons are remembered so that they can be reported as JSON.
 */
#include "app/panel_chrome/panel_pins.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "platform/main_thread.h"
#include "settings/preference_effects.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/layout/docked_headers.h"
#include "ui/layout/title_bar_button.h"
#include "ui/theme_style.h"
#include "ui/toolkit/icon_textures.h"

namespace {

// Where a panel's pin and copy buttons were last drawn, and in which frame.
struct DrawnPinSquares {
    int64_t frame = -1;
    ImRect copy, pin;
};

std::array<DrawnPinSquares, kPanelPaintTools + 1>& PinSquares() {
    static std::array<DrawnPinSquares, kPanelPaintTools + 1> squares;
    DOVRANE_MAIN_THREAD_STATIC(squares);
    return squares;
}

// Points into the live preferences, so a write through it changes them directly. The paint tools
// have no pin and give null; SetPin does not check for that, so its callers must.
bool* PinOf(PanelSlot slot) {
    PreferenceValues& preferences = Preferences();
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

const char* CopyId(PanelSlot slot) {
    return slot == kPanelTimeline ? "##CopyT" : slot == kPanelMedia ? "##CopyL" : "##CopyR";
}

void SetPin(PanelSlot slot, bool pinned, int32_t playhead) {
    *PinOf(slot) = pinned;
    WriteDebugLog(std::string("[Panels] ") + PanelName(slot) + (pinned ? " pinned" : " unpinned"));
    SaveSessionConfig(playhead);
}

void ShowPinnedPanel(FullScreenPanels& panels, PinnedPanel panel) {
    if (panel == PinnedPanel::TopBar) return;  // no top bar in this build
    const PanelSlot slot = panel == PinnedPanel::Left ? kPanelMedia : kPanelInspector;
    // A closed choice outranks the flag in PanelReveal, so it must be cleared or the pinned panel
    // would stay out of sight.
    if (slot == kPanelMedia) panels.choices.media_closed = false;
    if (slot == kPanelInspector) panels.choices.inspector_closed = false;
    panels.flags[slot] = true;
    panels.slides.amount[slot] = 1.0f;
}

}  // namespace

float TitleButtonsRoom(int32_t buttons) {
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window == nullptr || buttons <= 0 || !IsDockedWindowWithOwnHeader(window)) return 0.0f;
    // Passing the count as the position gives the leftmost button's square. If that starts at x
    // 742, the scale is 1 and the work area ends at 800, the room is 60.
    const float leftmost = TitleButtonRect(*window, ImGui::GetStyle(), ImGui::GetFrameHeight(), buttons).Min.x -
                           std::round(2.0f * UiScale());
    return std::max(0.0f, window->WorkRect.Max.x - leftmost);
}

PanelRect CurrentTitleButtonBox(int32_t position) {
    const ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window == nullptr) return {};
    const ImRect box = TitleButtonRect(*window, ImGui::GetStyle(), ImGui::GetFrameHeight(), position);
    return {box.Min.x, box.Min.y, box.GetWidth(), box.GetHeight()};
}

void InstallPanelPinEffect(FullScreenPanels& panels) {
    PreferenceEffects effects = CurrentPreferenceEffects();
    // Only this one effect is replaced; the others are read back and kept. The callback holds a
    // reference, so `panels` must outlive it.
    effects.show_pinned_panel = [&panels](PinnedPanel panel) { ShowPinnedPanel(panels, panel); };
    SetPreferenceEffects(std::move(effects));
    // The settings of this start may have been read already.
    if (Preferences().left_panel_pinned) ShowPinnedPanel(panels, PinnedPanel::Left);
    if (Preferences().right_panel_pinned) ShowPinnedPanel(panels, PinnedPanel::Right);
}

std::array<bool, 3> PanelPins() {
    const PreferenceValues& preferences = Preferences();
    return {preferences.timeline_pinned, preferences.left_panel_pinned, preferences.right_panel_pinned};
}

// A pin click is handled here, while the copy click is only returned for the caller to act on. The
// paint tools draw nothing and return false.
bool DrawPanelPinButton(PanelSlot slot, int32_t playhead) {
    bool* pin = PinOf(slot);
    if (pin == nullptr) return false;
    DrawnPinSquares& drawn = PinSquares()[static_cast<size_t>(slot)];
    const bool copy = TitleBarIconButton(CopyId(slot), IconTexturesOf(IconId::kCopy), 1, false,
                                         "New Window: open a copy of this panel", &drawn.copy);
    if (TitleBarIconButton(PinId(slot), IconTexturesOf(IconId::kPin), 2, *pin, "Keep window open", &drawn.pin))
        SetPin(slot, !*pin, playhead);
    drawn.frame = ImGui::GetFrameCount();
    return copy;
}

nlohmann::json PanelPinSquaresJson(int64_t now_frame) {
    const auto corners = [](const ImRect& r) { return nlohmann::json::array({r.Min.x, r.Min.y, r.Max.x, r.Max.y}); };
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [slot, name] :
         {std::pair{kPanelTimeline, "timeline"}, {kPanelMedia, "media"}, {kPanelInspector, "inspector"}}) {
        const DrawnPinSquares& drawn = PinSquares()[static_cast<size_t>(slot)];
        // Squares from this frame or the one before are reported: at frame 100, those drawn at 99
        // count and those drawn at 98 do not.
        if (drawn.frame < 0 || now_frame - drawn.frame >= 2) continue;
        out[name] = {{"pin", corners(drawn.pin)}, {"copy", corners(drawn.copy)}};
    }
    return out;
}

void RunPanelCommand(FullScreenPanels& panels, PanelSlot slot, bool auto_hide, double now, int32_t playhead) {
    if (auto_hide || PinOf(slot) == nullptr) {
        TogglePanel(panels, slot, auto_hide, now);
        return;
    }
    // The timeline follows its pin; a side panel's pin follows the panel.
    const bool shown = slot == kPanelTimeline ? !*PinOf(slot) : PanelReveal(panels, slot, false) <= 0.0f;
    // For an unpinned timeline this is true even if it is on screen already, so the first command
    // pins it and the next one hides and unpins it.
    panels.flags[slot] = shown;
    if (slot == kPanelTimeline) Preferences().timeline_shown = shown;
    if (slot == kPanelMedia) panels.choices.media_closed = !shown;
    if (slot == kPanelInspector) panels.choices.inspector_closed = !shown;
    // Comes last because it also saves the session, after the values above have changed.
    SetPin(slot, shown, playhead);
}

// Leaves the pin as it is, unlike RunPanelCommand, which moves both together.
void SetTimelineShown(FullScreenPanels& panels, bool shown, int32_t playhead) {
    panels.flags[kPanelTimeline] = shown;
    Preferences().timeline_shown = shown;
    WriteDebugLog(std::string("[Panels] timeline ") + (shown ? "shown" : "hidden"));
    SaveSessionConfig(playhead);
}

void ApplySavedTimelineShown(FullScreenPanels& panels) {
    panels.flags[kPanelTimeline] = Preferences().timeline_shown;
    // The slide is set too, so under auto-hide the timeline starts from its saved place instead of
    // sliding there.
    panels.slides.amount[kPanelTimeline] = Preferences().timeline_shown ? 1.0f : 0.0f;
}

// Works on a copy, so a closed panel's stored pin survives and holds the panel again once it is
// reopened.
std::array<bool, 3> PinsHoldingPanels(const FullScreenPanels& panels) {
    std::array<bool, 3> pins = PanelPins();
    if (panels.choices.media_closed) pins[kPanelMedia] = false;
    if (panels.choices.inspector_closed) pins[kPanelInspector] = false;
    return pins;
}
