/*
 * Draws the watermark popover and edits the preferences in place. ShowWatermarkPopover positions
 * the popup, then passes the live PreferenceValues and one `changed` flag through the content,
 * position and size parts; a set flag leads to one save after the popup has ended, however many
 * controls changed. Along the way the controls store their rectangles by name in a static
 * PopoverState, which is cleared at the start of each frame that draws the popup.
 * WatermarkPopoverJson looks the same names up again, so a renamed control must be changed in both
 * places.
 */
#include "app/watermark/viewer_watermark_popover.h"

#include <algorithm>
#include <cmath>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "app/preferences/preferences_window.h"
#include "foundation/text.h"
#include "platform/main_thread.h"
#include "review/notes/item_rect_json.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "settings/watermark_layout.h"
#include "settings/watermark_values.h"
#include "ui/preferences/preferences_sections.h"
#include "ui/toolkit/selection_controls.h"
#include "ui/theme_colour_lookup.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/viewport/watermark_cell_picker.h"
#include "ui/toolkit/readable_slider.h"

namespace {

using nlohmann::json;

// ImGui combines a popup's id with the current ID stack, so the popup must be opened at the same
// stack level at which IsPopupOpen and BeginPopup are called here.
constexpr const char* kPopoverId = "##watermark_popover";
// Drawn at frame 100, the popover counts as open at 100 and 101, and as closed from 102.
constexpr int kPopoverFreshFrames = 2;
struct PopoverState {
    ImVec2 anchor;
    std::array<char, 128> text{};
    // The setting's value that the edit buffer was last matched with; a difference means the label
    // was changed elsewhere and the buffer must be filled again.
    std::string text_filled_from;
    bool filled = false;
    std::map<std::string, ItemRect> rects;
    bool drawn = false;
    int frame = -1000;
};

PopoverState& WatermarkPopoverState() {
    static PopoverState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}

// Rounds to whole pixels: at scale 1.25, 28 gives 35, and 6 gives 7.5, which becomes 8.
float PopoverPx(float value, float s) { return std::round(value * s); }

ItemRect FromScreen(const ScreenRect& r) { return ItemRect{r.x0, r.y0, r.x1, r.y1, true}; }

void PopoverSegments(const char* id, const char* const* labels, int count, int32_t& value, float s, bool& changed,
                     const char* const* names) {
    // Room for three segments, so `count` must not exceed 3; `labels` and `names` need that many
    // entries in the same order.
    std::array<ScreenRect, 3> rects{};
    const int clicked = DrawSegmentedControlWithId(
        id, labels, count, value, ImVec2(ImGui::GetContentRegionAvail().x, PopoverPx(28, s)), s, rects.data());
    for (int i = 0; i < count; ++i)
        WatermarkPopoverState().rects[names[i]] = FromScreen(rects[static_cast<std::size_t>(i)]);
    // A click on the segment already chosen is no change, so it causes no save.
    if (clicked >= 0 && clicked != value) {
        value = clicked;
        changed = true;
    }
}

void RecordPopoverRect(const char* name) { WatermarkPopoverState().rects[name] = LastItemRect(); }

void PopoverCaption(const char* text, float s) {
    ImGui::Dummy(ImVec2(0, PopoverPx(12, s)));
    ImGui::TextDisabled("%s", text);
}

void DrawContent(PreferenceValues& p, float s, bool& changed) {
    static constexpr const char* kTypes[] = {"Text##wm_pop_type", "Logo##wm_pop_type"};
    static constexpr const char* kTypeNames[] = {"type_text", "type_logo"};
    PopoverCaption("Content", s);
    PopoverSegments("##wm_pop_type", kTypes, 2, p.watermark_type, s, changed, kTypeNames);
    ImGui::Dummy(ImVec2(0, PopoverPx(6, s)));
    if (p.watermark_type == 1) {
        const std::string& path = p.watermark_image_path;
        const std::size_t slash = path.find_last_of("/\\");
        // The string made by substr is a temporary that lives until this call has returned, so its
        // c_str() stays valid throughout. "/media/art/mark.png" shows as "mark.png"; a backslash
        // separates too.
        ImGui::TextUnformatted(path.empty() ? "(No image loaded)"
                                            : (slash == std::string::npos ? path : path.substr(slash + 1)).c_str());
        return;
    }
    static constexpr const char* kSources[] = {"User info##wm_pop_src", "Custom text##wm_pop_src"};
    static constexpr const char* kSourceNames[] = {"source_user", "source_custom"};
    PopoverSegments("##wm_pop_src", kSources, 2, p.watermark_source, s, changed, kSourceNames);
    if (p.watermark_source != 1) return;
    ImGui::Dummy(ImVec2(0, PopoverPx(6, s)));
    PopoverState& state = WatermarkPopoverState();
    if (!state.filled || state.text_filled_from != p.watermark_custom_text) {
        CopyTextToBufferAtCharacter(p.watermark_custom_text, state.text.data(), state.text.size());
        state.text_filled_from = p.watermark_custom_text;
        state.filled = true;
    }
    ImGui::SetNextItemWidth(-1);
    if (ImGui::InputTextWithHint("##wm_pop_text", "{user} {date} CONFIDENTIAL", state.text.data(), state.text.size())) {
        p.watermark_custom_text = state.text.data();
        // Noted as seen, so the next frame does not take the user's own typing for an outside
        // change and refill the buffer.
        state.text_filled_from = p.watermark_custom_text;
        changed = true;
    }
    RecordPopoverRect("text");
}

void DrawPosition(PreferenceValues& p, float s, bool& changed) {
    static constexpr const char* kModes[] = {"Fixed##wm_pop_mode", "Floating##wm_pop_mode", "Tiled##wm_pop_mode"};
    static constexpr const char* kModeNames[] = {"mode_fixed", "mode_floating", "mode_tiled"};
    PopoverCaption("Position", s);
    PopoverSegments("##wm_pop_mode", kModes, 3, p.watermark_pos_mode, s, changed, kModeNames);
    ImGui::Dummy(ImVec2(0, PopoverPx(6, s)));
    if (p.watermark_pos_mode == 2) {
        ImGui::SetNextItemWidth(-1);
        if (ReadableSliderFloat("##wm_pop_angle", &p.watermark_layout.tile_angle, -90.0f, 90.0f,
                                "Angle %.0f\xC2\xB0")) {
            p.watermark_layout.tile_angle = ClampTileAngle(p.watermark_layout.tile_angle);
            changed = true;
        }
        RecordPopoverRect("angle");
        ImGui::SetNextItemWidth(-1);
        if (ReadableSliderFloat("##wm_pop_spacing", &p.watermark_layout.tile_spacing, 0.5f, 8.0f, "Spacing %.1f")) {
            p.watermark_layout.tile_spacing = ClampTileSpacing(p.watermark_layout.tile_spacing);
            changed = true;
        }
        RecordPopoverRect("spacing");
        return;
    }
    std::array<ItemRect, 9> cells{};
    // In floating mode no cell is current, so -1 is passed and a click on any cell counts, even on
    // the stored one. In fixed mode a click on the current cell does nothing.
    const int32_t shown = p.watermark_pos_mode == 0 ? p.watermark_layout.cell : -1;
    const int32_t clicked = DrawWatermarkCellPicker("wm_pop", shown, s, &cells);
    for (std::size_t i = 0; i < cells.size(); ++i)
        WatermarkPopoverState().rects["cell_" + std::to_string(i)] = cells[i];
    if (clicked >= 0 && clicked != shown) {
        p.watermark_layout.cell = clicked;
        // When the lookup gives a negative number for a cell, the old fixed position stays as it
        // was.
        if (const int32_t fixed = FixedPositionOfCell(clicked); fixed >= 0) p.watermark_fixed_pos = fixed;
        p.watermark_pos_mode = 0;
        changed = true;
    }
}

void DrawSize(PreferenceValues& p, float s, bool& changed) {
    PopoverCaption("Size", s);
    ImGui::SetNextItemWidth(-1);
    // The logarithmic scale gives small sizes more room: the middle of the slider is about 2.2,
    // the square root of 0.5 times 10, where a linear one would stand at 5.25.
    if (ReadableSliderFloat("##wm_pop_scale", &p.watermark_scale, 0.5f, 10.0f, "Scale %.1fx",
                            ImGuiSliderFlags_Logarithmic))
        changed = true;
    RecordPopoverRect("scale");
    ImGui::SetNextItemWidth(-1);
    if (ReadableSliderFloat("##wm_pop_opacity", &p.watermark_opacity, 0.05f, 1.0f, "Opacity %.2f")) changed = true;
    RecordPopoverRect("opacity");
}

// "All watermark settings...": true when clicked.
bool DrawAllSettingsLink(float s) {
    ImGui::Dummy(ImVec2(0, PopoverPx(12, s)));
    // Taken before the button is added, because that moves the cursor on.
    const ImVec2 top = ImGui::GetCursorScreenPos();
    const float height = std::round(PopoverPx(12, s) + ImGui::GetTextLineHeight());
    const bool clicked = ImGui::InvisibleButton("##wm_pop_all", ImVec2(ImGui::GetContentRegionAvail().x, height));
    RecordPopoverRect("link");
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    if (ImGui::IsItemHovered()) {
        ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
        draw->AddRectFilled(min, max, ThemeColorU32(29), PopoverPx(8, s));
    }
    // At a scale of 0.4 the width would round to 0, so it is held at 1 px or more.
    draw->AddLine(min, ImVec2(max.x, min.y), ThemeColorU32(5), std::max(PopoverPx(1, s), 1.0f));
    draw->AddText(ImVec2(top.x + PopoverPx(12, s) / 2.0f, top.y + (height - ImGui::GetTextLineHeight()) / 2.0f),
                  ThemeColorU32(50), "All watermark settings...");
    return clicked;
}

}  // namespace

void ShowWatermarkPopover(float left, float top, float scale, int32_t playhead) {
    PopoverState& state = WatermarkPopoverState();
    const float s = scale > 0.0f ? scale : 1.0f;
    state.drawn = false;
    if (!ImGui::IsPopupOpen(kPopoverId)) return;
    state.anchor = ImVec2(left, top);
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    const float width = PopoverPx(320, s);
    const float right = viewport->Pos.x + viewport->Size.x - width - PopoverPx(8, s);
    // Keeps the popover on the main viewport: at scale 1, with the viewport at 0 and 1920 wide,
    // `right` is 1592, so a button at 1800 puts it at 1592. The left edge is applied last and wins
    // when the viewport is too narrow for both.
    const float x = std::max(std::min(state.anchor.x, right), viewport->Pos.x);
    // The bottom-left corner just above the button, so the popover opens upwards.
    ImGui::SetNextWindowPos(ImVec2(x, state.anchor.y - PopoverPx(6, s)), ImGuiCond_Always, ImVec2(0.0f, 1.0f));
    ImGui::SetNextWindowSize(ImVec2(width, 0.0f));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(PopoverPx(14, s), PopoverPx(14, s)));
    const bool open =
        ImGui::BeginPopup(kPopoverId, ImGuiWindowFlags_AlwaysAutoResize | ImGuiWindowFlags_NoSavedSettings);
    // The padding is read when the window begins, so it can be popped at once; doing so before the
    // return keeps the style stack balanced when BeginPopup gives false.
    ImGui::PopStyleVar();
    if (!open) return;
    state.rects.clear();
    state.drawn = true;
    state.frame = ImGui::GetFrameCount();
    const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
    state.rects["window"] = ItemRect{pos.x, pos.y, pos.x + size.x, pos.y + size.y, true};
    PreferenceValues& p = Preferences();
    bool changed = false;
    ImGui::TextUnformatted("Watermark");
    if (ImGui::Checkbox("Enable Watermark Overlay##wm_pop", &p.show_watermark)) changed = true;
    RecordPopoverRect("enable");
    // The checkbox stays outside the disabled block, or the watermark could not be switched on
    // again from here; the settings link below is outside it too.
    ImGui::BeginDisabled(!p.show_watermark);
    DrawContent(p, s, changed);
    DrawPosition(p, s, changed);
    DrawSize(p, s, changed);
    ImGui::EndDisabled();
    const bool all_settings = DrawAllSettingsLink(s);
    // Has to run between BeginPopup and EndPopup, while the popup is current; the preferences
    // window is opened only after the popup's end and the save.
    if (all_settings) ImGui::CloseCurrentPopup();
    ImGui::EndPopup();
    if (changed) SaveSessionConfig(playhead);
    if (all_settings) OpenPreferencesWindow(kPrefsWatermark);
}

json WatermarkPopoverJson() {
    const PopoverState& state = WatermarkPopoverState();
    const int frame = ImGui::GetCurrentContext() ? ImGui::GetFrameCount() : 0;
    if (!state.drawn || frame - state.frame >= kPopoverFreshFrames) return {{"open", false}};
    const auto rect = [&state](const std::string& name) {
        // A control that was not drawn has no entry and gives null, so the lists below keep their
        // length and order whatever the mode.
        const auto found = state.rects.find(name);
        return found == state.rects.end() ? json() : ItemRectJson(found->second);
    };
    const auto rects = [&rect](std::initializer_list<const char*> names) {
        json list = json::array();
        for (const char* name : names) list.push_back(rect(name));
        return list;
    };
    json out{{"open", true}};
    for (const char* name : {"window", "enable", "text", "angle", "spacing", "scale", "opacity", "link"})
        out[name] = rect(name);
    out["types"] = rects({"type_text", "type_logo"});
    out["sources"] = rects({"source_user", "source_custom"});
    out["modes"] = rects({"mode_fixed", "mode_floating", "mode_tiled"});
    json cells = json::array();
    for (int i = 0; i < 9; ++i) cells.push_back(rect("cell_" + std::to_string(i)));
    out["cells"] = cells;
    return out;
}
