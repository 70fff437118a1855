#pragma once
// The building blocks of a Preferences page: cards, and labelled controls
// that are marked for the search and ask for a save when edited. Used by the
// page files only; the caller is inside the page's child window.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include <imgui.h>

#include "ui/preferences/preferences_sections.h"
#include "ui/preferences/preferences_window.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/caption_text.h"
#include "ui/toolkit/cards.h"
#include "ui/toolkit/labelled_row.h"
#include "ui/toolkit/readable_slider.h"
#include "ui/toolkit/settings_rows.h"
#include "ui/toolkit/themed_buttons.h"

namespace prefs_page {

template <size_t N>
void SyncBuffer(std::array<char, N>& buffer, std::string& taken, const std::string& value) {
    if (value == taken) return;
    const size_t length = std::min(value.size(), N - 1);
    std::memcpy(buffer.data(), value.data(), length);
    buffer[length] = '\0';
    taken = value;
}

inline std::string HumanBytes(uint64_t bytes) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f GB", static_cast<double>(bytes) / (1024.0 * 1024.0 * 1024.0));
    return text;
}

class Page {
public:
    Page(PreferencesWindowState& state, const PreferencesModel& facts, PreferencesRequests& requests)
        : state_(state), facts_(facts), requests_(requests), s_(facts.scale > 0 ? facts.scale : 1.0f) {}

    void BeginCardWith(const char* id, const char* title, const char* subtitle) {
        BeginCard(id, s_);
        ImGui::Dummy(ImVec2(0, std::round(6 * s_)));
        ImGui::TextUnformatted(title);
        if (subtitle != nullptr) DrawWrappedHintText(subtitle, kThemeDimText, 0.0f);
        ImGui::Dummy(ImVec2(0, std::round(4 * s_)));
        ImGui::PushItemWidth(std::round(260 * s_));
    }
    void EndCardHere() {
        ImGui::PopItemWidth();
        ImGui::Dummy(ImVec2(0, std::round(6 * s_)));
        EndCard(s_);
        ImGui::Dummy(ImVec2(0, std::round(12 * s_)));
    }
    void Mark(const char* label) { MarkPreferenceItem(state_, label, s_); }
    void Edited(bool edited) { requests_.changed |= edited; }

    // Every row stands the same way: its label at the left and its control at
    // the right, a setting that is on or off as a switch.
    void Check(const char* label, bool& value) {
        ToggleRowSpec row;
        row.label = label;
        Edited(DrawToggleRow(row, value, s_));
        Mark(label);
    }
    void Int(const char* label, int32_t& value, int32_t low, int32_t high) {
        Edited(ValueRow(label, 0.0f, [&](const char* id) {
            return ReadableSliderInt(id, &value, low, high, "%d", ImGuiSliderFlags_AlwaysClamp);
        }));
        Mark(label);
    }
    // The declared controls of the run `rows`, each as its entry declares it:
    // labelled as it names it, a switch or a slider with the entry's ends and
    // format, room kept at the right for the button the page puts beside it.
    void Rows(PreferenceValues& v, PageRows rows) {
        for (const PreferencePlace* place : DeclaredControls(rows))
            std::visit([&](auto setting) { DeclaredRow(v, *place, setting); }, place->setting);
    }
    template <typename Setting>
    void Choice(PreferenceValues& v, Setting setting, const std::vector<const char*>& items) {
        EditSetting(v, setting, [&](int32_t& value) { Choice(PreferenceLabel(setting), value, items); });
    }
    // `room` is kept free at the right for a button the caller puts beside it.
    void Float(const char* label, float& value, float low, float high, const char* format, float room = 0.0f) {
        Edited(ValueRow(label, room, [&](const char* id) {
            return ReadableSliderFloat(id, &value, low, high, format, ImGuiSliderFlags_AlwaysClamp);
        }));
        Mark(label);
    }
    void Choice(const char* label, int32_t& value, const std::vector<const char*>& items) {
        int current = std::clamp<int>(value, 0, static_cast<int>(items.size()) - 1);
        if (ValueRow(label, 0.0f, [&](const char* id) {
                return ImGui::Combo(id, &current, items.data(), static_cast<int>(items.size()));
            })) {
            value = current;
            Edited(true);
        }
        Mark(label);
    }
    // `drawn_at`, when given, takes the field's rectangle.
    template <size_t N>
    void Text(const char* label, std::array<char, N>& buffer, std::string& taken, std::string& value,
              const char* hint = "", float room = 0.0f, ItemRect* drawn_at = nullptr) {
        SyncBuffer(buffer, taken, value);
        if (ValueRow(label, room,
                     [&](const char* id) { return ImGui::InputTextWithHint(id, hint, buffer.data(), N); })) {
            value = buffer.data();
            taken = value;
            Edited(true);
        }
        if (drawn_at != nullptr) *drawn_at = DrawnItemRect();
        Mark(label);
    }
    // The room a button takes beside a row's control.
    float ButtonRoom(const char* label) const {
        return ImGui::CalcTextSize(label, nullptr, true).x + std::round(28 * s_) + ImGui::GetStyle().ItemSpacing.x;
    }
    bool Button(const char* label, bool enabled = true, const char* reason = nullptr) {
        const ImVec2 size(ImGui::CalcTextSize(label, nullptr, true).x + std::round(28 * s_), std::round(30 * s_));
        ImGui::BeginDisabled(!enabled);
        const bool pressed = OutlineButton(label, size);
        ImGui::EndDisabled();
        Mark(label);
        if (!enabled && reason != nullptr && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", reason);
        return pressed && enabled;
    }
    void Hint(const char* text) { DrawWrappedHintText(text, kThemeDimText, 0.0f); }

    template <typename Setting>
    void DeclaredRow(PreferenceValues& v, const PreferencePlace& place, Setting setting) {
        if constexpr (!std::is_same_v<Setting, std::monostate>) {
            using T = SettingType<Setting>;
            if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float>) {
                const PreferenceControl& control = place.control;
                const std::string label = std::string(place.label) + control.page_id;
                const float room = control.button_beside != nullptr ? ButtonRoom(control.button_beside) : 0.0f;
                EditSetting(v, setting, [&](T& value) {
                    if constexpr (std::is_same_v<T, bool>) {
                        if (control.kind == ControlKind::Toggle) Check(label.c_str(), value);
                    } else if constexpr (std::is_same_v<T, int32_t>) {
                        if (control.kind == ControlKind::Slider)
                            Int(label.c_str(), value, static_cast<int32_t>(control.low),
                                static_cast<int32_t>(control.high));
                    } else if (control.kind == ControlKind::Slider) {
                        Float(label.c_str(), value, control.low, control.high, control.format, room);
                    }
                });
            }
        }
    }

    static ItemRect DrawnItemRect() {
        const ImVec2 a = ImGui::GetItemRectMin(), b = ImGui::GetItemRectMax();
        return {a.x, a.y, b.x, b.y, true};
    }
    // The label in the left part of the card and the control `draw` makes
    // with the id it is given beside it (BeginLabelledRow).
    template <typename Draw>
    bool ValueRow(const char* label, float room, Draw&& draw) {
        const std::string id = BeginLabelledRow(label, room, s_);
        return draw(id.c_str());
    }

    PreferencesWindowState& state_;
    const PreferencesModel& facts_;
    PreferencesRequests& requests_;
    float s_;
};

}  // namespace prefs_page

void DrawCachePage(prefs_page::Page& page, PreferenceValues& values);
// The VRAM ring meter's tooltip: what the ring holds, its budget in MB, whether
// a manual cap or Auto sets it, and where Auto's figure comes from.
std::string VramRingTooltip(uint64_t budget_bytes, bool manual_cap, const std::string& budget_source);
// The scratch disk card's body; true when the switch, the quota or the exit switch changed.
bool DrawDiskCacheSettings(prefs_page::Page& page, PreferenceValues& values);
