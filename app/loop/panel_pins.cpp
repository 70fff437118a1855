#include "app/loop/panel_pins.h"

#include <imgui.h>
#include <imgui_internal.h>

#include "foundation/debug_log.h"
#include "settings/preference_effects.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"

namespace {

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

// The button's square at the right end of the window's top row.
ImRect PinButtonRect(const ImGuiWindow& window, const ImGuiStyle& style, float side) {
    const bool titled = (window.Flags & ImGuiWindowFlags_NoTitleBar) == 0;
    const ImRect row = titled ? window.TitleBarRect()
                              : ImRect(window.Pos, ImVec2(window.Pos.x + window.Size.x,
                                                          window.Pos.y + style.WindowPadding.y * 2.0f + side));
    const float x = row.Max.x - style.FramePadding.x - side;
    const float y = titled ? row.Min.y + (row.GetHeight() - side) * 0.5f : row.Min.y + style.WindowPadding.y;
    return ImRect(ImVec2(x, y), ImVec2(x + side, y + side));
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

void ShowPinnedPanel(FullScreenPanels& panels, PinnedPanel panel) {
    if (panel == PinnedPanel::TopBar) return;  // no top bar in this build
    const PanelSlot slot = panel == PinnedPanel::Left ? kPanelMedia : kPanelInspector;
    if (slot == kPanelMedia) panels.choices.media_closed = false;
    if (slot == kPanelInspector) panels.choices.inspector_closed = false;
    panels.flags[slot] = true;
    panels.slides.amount[slot] = 1.0f;
}

}  // namespace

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
    return {preferences.timeline_pinned, preferences.left_panel_pinned, preferences.right_panel_pinned};
}

void DrawPanelPinButton(PanelSlot slot, int32_t playhead) {
    bool* pin = PinOf(slot);
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (pin == nullptr || window == nullptr || window->SkipItems) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImRect box = PinButtonRect(*window, style, ImGui::GetFrameHeight());
    // The title bar lies outside the content's clipping.
    ImGui::PushClipRect(window->Rect().Min, window->Rect().Max, false);
    const ImGuiID id = window->GetID(PinId(slot));
    bool hovered = false, held = false;
    const bool pressed = ImGui::ItemAdd(box, id) && ImGui::ButtonBehavior(box, id, &hovered, &held);
    if (hovered || held)
        window->DrawList->AddRectFilled(box.Min, box.Max, ImGui::GetColorU32(held ? ImGuiCol_ButtonActive : ImGuiCol_ButtonHovered),
                                        style.FrameRounding);
    DrawPinGlyph(*window->DrawList, box, *pin, hovered);
    ImGui::PopClipRect();
    if (hovered) ImGui::SetTooltip("Keep window open");
    if (!pressed) return;
    *pin = !*pin;
    WriteDebugLog(std::string("[Panels] ") + PanelName(slot) + (*pin ? " pinned" : " unpinned"));
    SaveSessionConfig(playhead);
}
