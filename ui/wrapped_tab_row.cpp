/*
 * Lays out and draws a row of tabs that wraps onto further lines, and keeps a report of where each
 * tab was drawn. DrawWrappedTabRow takes the chosen index from the window's storage, places the
 * tabs one by one, lets a click change the index and stores it again. The report goes into a map
 * under the same ID, where WrappedTabRowOf finds it.
 */
#include "ui/wrapped_tab_row.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include <imgui_internal.h>

#include "platform/main_thread.h"
#include "ui/panel_tab_bar_metrics.h"
#include "ui/theme_style.h"
#include "ui/themed_tabs.h"

namespace {

// Entries are replaced by the next drawing and not erased, so a row no longer drawn keeps its last
// report; its frame number tells how old that is.
std::unordered_map<ImGuiID, WrappedTabRowReport>& WrappedRowReports() {
    static std::unordered_map<ImGuiID, WrappedTabRowReport> reports;
    DOVRANE_MAIN_THREAD_STATIC(reports);
    return reports;
}

ImU32 WrappedRowSlotColour(int slot) {
    const ThemeColour colour = ThemeStyleColor(slot);
    return ImGui::GetColorU32(ImVec4(colour.r, colour.g, colour.b, colour.a));
}

// One tab: its label in the themed colours, the library's tab fills, and the
// accent underline while it is chosen. True when clicked.
bool DrawWrappedTab(const char* label, ImVec2 at, ImVec2 size, bool chosen, float padding, float underline) {
    ImGui::SetCursorScreenPos(at);
    // The label is also the button's ID under the row's pushed ID, so two tabs of one row need
    // different labels.
    const bool clicked = ImGui::InvisibleButton(label, size);
    const bool hovered = ImGui::IsItemHovered();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ImVec2 end(at.x + size.x, at.y + size.y);
    const ImGuiCol fill = chosen ? ImGuiCol_TabActive : hovered ? ImGuiCol_TabHovered : ImGuiCol_Tab;
    draw->AddRectFilled(at, end, ImGui::GetColorU32(fill), ImGui::GetStyle().TabRounding, ImDrawFlags_RoundCornersTop);
    // Rounded to a whole pixel: a tab at 100, 28 high with a 15 pixel font, gives 106.5 and so
    // 107.
    const float text_y = std::round(at.y + (size.y - ImGui::GetFontSize()) * 0.5f);
    draw->AddText(ImVec2(at.x + padding, text_y),
                  WrappedRowSlotColour(chosen ? kTabSelectedTextSlot : kTabOtherTextSlot), label,
                  ImGui::FindRenderedTextEnd(label));
    if (chosen) draw->AddRectFilled(ImVec2(at.x, end.y - underline), end, WrappedRowSlotColour(kTabUnderlineSlot));
    return clicked;
}

}  // namespace

int32_t DrawWrappedTabRow(const char* id, std::span<const char* const> labels, float right_room) {
    ImGuiWindow* window = ImGui::GetCurrentWindow();
    const ImGuiID key = window->GetID(id);
    ImGuiStorage* storage = ImGui::GetStateStorage();
    const auto count = static_cast<int32_t>(labels.size());
    // The stored index may come from a longer row: 4 kept from five tabs becomes 2 when three are
    // left. The inner max keeps the upper bound from falling below 0 for an empty row.
    int32_t chosen = std::clamp(storage->GetInt(key, 0), 0, std::max(count - 1, 0));
    if (window->SkipItems || count == 0) return chosen;
    const PanelTabBarMetrics metrics = CurrentPanelTabBarMetrics();
    const float underline = SelectedTabUnderline(UiScale());
    const ImVec2 start = ImGui::GetCursorScreenPos();
    const float full_right = window->WorkRect.Max.x;
    // Stays at least a pixel wide even when the buttons need more room than the panel has.
    const float first_right = std::max(start.x + 1.0f, full_right - right_room);
    WrappedTabRowReport report;
    report.frame = ImGui::GetFrameCount();
    ImGui::PushID(id);
    float x = start.x, y = start.y;
    for (int32_t i = 0; i < count; ++i) {
        const float width = ImGui::CalcTextSize(labels[i], nullptr, true).x + 2.0f * metrics.side_padding;
        const float right = y == start.y ? first_right : full_right;
        // A tab that does not fit starts the next line, unless it is the first of its line.
        if (x > start.x && x + width > right) {
            // With tabs 100 wide, a gap of 4 and a first line ending at 250, the tabs start at 0
            // and 104; the third would end at 308 and moves to 0 on the next line.
            x = start.x;
            y += metrics.bar_height;
        }
        if (DrawWrappedTab(labels[i], ImVec2(x, y), ImVec2(width, metrics.bar_height), i == chosen,
                           metrics.side_padding, underline))
            chosen = i;
        report.labels.emplace_back(labels[i], ImGui::FindRenderedTextEnd(labels[i]));
        report.tabs.push_back({x, y, x + width, y + metrics.bar_height, true});
        x += width + metrics.tab_gap;
    }
    ImGui::PopID();
    // The key was made before the row's ID was pushed, so it is the one WrappedTabRowOf computes
    // from the same ID stack.
    storage->SetInt(key, chosen);
    report.selected = chosen;
    // Where the tabs lie: the lines after the first run under the buttons' row, not beside the buttons.
    float right_end = start.x;
    for (const ItemRect& tab : report.tabs) right_end = std::max(right_end, tab.max_x);
    report.rect = {start.x, start.y, right_end, y + metrics.bar_height, true};
    WrappedRowReports()[key] = report;
    ImGui::SetCursorScreenPos(ImVec2(start.x, y + metrics.bar_height));
    ImGui::Dummy(ImVec2(0.0f, 0.0f));
    // The empty item moved the cursor on by the style's own spacing, so it is set again from the
    // row's metrics.
    ImGui::SetCursorScreenPos(ImVec2(start.x, y + metrics.bar_height + metrics.menu_padding));
    return chosen;
}

// The pointer leads into the map: the next drawing of the row changes what it shows. GetID depends
// on the window's ID stack, which must be as it was when the row was drawn.
const WrappedTabRowReport* WrappedTabRowOf(ImGuiWindow* window, const char* id) {
    if (window == nullptr) return nullptr;
    const auto found = WrappedRowReports().find(window->GetID(id));
    return found == WrappedRowReports().end() ? nullptr : &found->second;
}
