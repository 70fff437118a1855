/*
 * Turns window names into shorter visible labels and draws a panel's title by hand in the room its
 * title-bar buttons leave. ShortPanelLabel and PanelWindowTitle put the text to show before "###",
 * and VisibleLabel cuts it out again. DrawTitleBesideButtons records what it drew in a main-thread
 * map, from which AddPanelTitleSnapshot reports the recent entries.
 */
#include "ui/layout/panel_titles.h"

#include <array>
#include <cmath>
#include <map>
#include <string_view>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "ui/layout/title_bar_button.h"
#include "ui/toolkit/fitted_caption.h"

namespace {

struct ShortLabel {
    std::string_view window_name;
    std::string_view label;
};

// The part after "###" must repeat the window name exactly, since ImGui takes the window's
// identity from there.
constexpr std::array<ShortLabel, 2> kShortLabels = {{
    {"Timeline & Version Board", "Timeline###Timeline & Version Board"},
    {"Version Board", "Versions###Version Board"},
}};

}  // namespace

std::string ShortPanelLabel(const char* window_name, bool use_short) {
    if (window_name == nullptr) return {};
    if (use_short) {
        for (const ShortLabel& row : kShortLabels) {
            if (row.window_name == window_name) return std::string(row.label);
        }
    }
    return window_name;
}

std::string VisibleLabel(const char* label) {
    if (label == nullptr) return {};
    const std::string_view text(label);
    // Without "##" find gives npos and substr keeps the whole label; a label that begins with "##"
    // gives an empty text.
    return std::string(text.substr(0, text.find("##")));
}

std::string PanelWindowTitle(const std::string& title, const char* window_name, bool use_short) {
    if (window_name == nullptr) return title;
    const std::string short_label = ShortPanelLabel(window_name, use_short);
    const std::string_view name(window_name);
    if (short_label == name || !title.starts_with(name)) return title;
    // "Timeline & Version Board (Copy 2)" becomes "Timeline (Copy 2)###Timeline & Version Board
    // (Copy 2)", so each copy keeps an identity of its own.
    return VisibleLabel(short_label.c_str()) + title.substr(name.size()) + "###" + title;
}

namespace {

struct DrawnTitle {
    int frame = -1000;
    std::string shown;
    ImRect box;
};

// Keyed by the full window name. Entries are overwritten but not erased, so readers have to check
// the frame.
std::map<std::string, DrawnTitle>& DrawnTitles() {
    static std::map<std::string, DrawnTitle> titles;
    DOVRANE_MAIN_THREAD_STATIC(titles);
    return titles;
}

}  // namespace

// Pop it right after Begin: the colour applies to all text until then, including the title that
// DrawTitleBesideButtons draws.
void PushLibraryTitleHidden() { ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(0, 0, 0, 0)); }

void PopLibraryTitleHidden() { ImGui::PopStyleColor(); }

void DrawTitleBesideButtons(int32_t buttons) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    if (window == nullptr || (window->Flags & ImGuiWindowFlags_NoTitleBar) != 0) return;
    const ImGuiStyle& style = ImGui::GetStyle();
    const ImRect bar = window->TitleBarRect();
    const float left = bar.Min.x + style.FramePadding.x;
    const ImRect button = TitleButtonRect(*window, style, ImGui::GetFrameHeight(), buttons);
    const float right = std::min(button.Min.x, bar.Max.x) - style.ItemInnerSpacing.x;
    const std::string text = VisibleLabel(window->Name);
    const FittedCaption fitted = FitCaption(nullptr, ImGui::GetFontSize(), text, right - left);
    // With a bar 24 high, a font of 16 and an alignment of 0.5, the text starts 4 pixels below the
    // top of the bar. Rounding puts it on a whole pixel.
    const float top = std::round(bar.Min.y + (bar.GetHeight() - ImGui::GetFontSize()) * style.WindowTitleAlign.y);
    const ImVec2 size = ImGui::CalcTextSize(fitted.shown.c_str());
    // The title bar lies outside the content's clip rectangle.
    window->DrawList->PushClipRect(bar.Min, ImVec2(std::max(right, left), bar.Max.y), false);
    window->DrawList->AddText(ImVec2(left, top), ImGui::GetColorU32(ImGuiCol_Text), fitted.shown.c_str());
    window->DrawList->PopClipRect();
    const ImRect box(left, top, left + size.x, top + size.y);
    // The full title is offered as a tooltip only when it was cut. The false turns off clipping to
    // the content's rectangle, which would leave out the title bar.
    if (fitted.shortened && ImGui::IsMouseHoveringRect(box.Min, box.Max, false) &&
        ImGui::IsWindowHovered(ImGuiHoveredFlags_AllowWhenBlockedByActiveItem))
        ImGui::SetTooltip("%s", text.c_str());
    DrawnTitles()[std::string(window->Name)] = {ImGui::GetFrameCount(), fitted.shown, box};
}

void AddPanelTitleSnapshot(nlohmann::json& density, int frame) {
    // Starts as an object, so that with no recent title the member is {} and not null.
    nlohmann::json titles = nlohmann::json::object();
    for (const auto& [name, title] : DrawnTitles()) {
        if (frame - title.frame > 2) continue;
        titles[VisibleLabel(name.c_str())] = {
            {"shown", title.shown}, {"rect", {title.box.Min.x, title.box.Min.y, title.box.Max.x, title.box.Max.y}}};
    }
    density["titles"] = titles;
}
