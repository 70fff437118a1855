/*
 * Opens a small popup at the pointer on a pen's right click, edits the live paint settings in
 * place and records how the popup closed. DrawPenQuickMenu first decides on opening, then either
 * draws the popup and stamps the frame in the shared menu state, or notices that it has vanished
 * since the last draw. PenStateJson reads that same state for the status answer, so the stamp and
 * closed_by must be kept current by the drawing.
 */
#include "review/annotations/pen_quick_menu.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "platform/main_thread.h"
#include "review/annotations/paint_settings.h"
#include "review/annotations/paint_value_slider.h"

namespace {

constexpr const char* kMenuId = "##PenQuickMenu";

struct PenSwatch {
    const char* id;
    std::array<float, 4> colour;
};
// ImGui shows nothing of a label from "##" on but still builds the item id from it, so the ids
// must stay distinct.
constexpr PenSwatch kPenSwatches[] = {{"##PenC0", {1.0f, 0.0f, 0.0f, 1.0f}}, {"##PenC1", {1.0f, 1.0f, 0.0f, 1.0f}},
                                      {"##PenC2", {0.0f, 1.0f, 1.0f, 1.0f}}, {"##PenC3", {1.0f, 0.4f, 0.7f, 1.0f}},
                                      {"##PenC4", {1.0f, 1.0f, 1.0f, 1.0f}}, {"##PenC5", {0.0f, 0.0f, 0.0f, 1.0f}}};

// One frame of slack keeps the menu counted as open before it is drawn again in the current frame.
// The starting stamp of -100 keeps it closed at frame 0, as 0 - (-100) is 100.
bool MenuOpenRecently(const PenQuickMenuState& menu) { return ImGui::GetFrameCount() - menu.open_frame <= 1; }

void DrawMenuControls(float scale) {
    LivePaintSettings& live = LivePaint();
    PaintValueSlider("Size", live.size, 1.0f, 100.0f, "%.1f", nullptr);
    ImGui::SameLine(0.0f, 6.0f * scale);
    PaintValueSlider("Opacity", live.opacity, 0.0f, 1.0f, "%.2f", nullptr);
    // has_color is raised on an actual edit, so merely showing the menu does not mark a colour as
    // chosen.
    if (ImGui::ColorEdit3("##PenColor", live.color.data(), ImGuiColorEditFlags_NoInputs | ImGuiColorEditFlags_NoAlpha))
        live.has_color = true;
    for (const PenSwatch& swatch : kPenSwatches) {
        ImGui::SameLine(0.0f, 6.0f * scale);
        const ImVec4 colour(swatch.colour[0], swatch.colour[1], swatch.colour[2], 1.0f);
        if (ImGui::ColorButton(swatch.id, colour, ImGuiColorEditFlags_NoTooltip,
                               ImVec2(20.0f * scale, 20.0f * scale))) {
            live.color = swatch.colour;
            live.has_color = true;
        }
    }
}

}  // namespace

PenQuickMenuState& PenQuickMenu() {
    static PenQuickMenuState menu;
    DOVRANE_MAIN_THREAD_STATIC(menu);
    return menu;
}

bool PenQuickMenuOpens(bool picture_hovered, bool local_drives, bool right_clicked, bool from_pen, int32_t tool) {
    // The range leaves out the Eraser, tool 5, so the menu stays shut while the pen's eraser end
    // has switched the tool.
    return picture_hovered && local_drives && right_clicked && from_pen && tool >= 0 && tool <= 3;
}

void DrawPenQuickMenu(const TabletPen& pen, bool picture_hovered, bool local_drives, int32_t tool, float scale) {
    PenQuickMenuState& menu = PenQuickMenu();
    const bool right_clicked = ImGui::IsMouseClicked(ImGuiMouseButton_Right);
    if (PenQuickMenuOpens(picture_hovered, local_drives, right_clicked, pen.present || pen.barrel, tool)) {
        ImGui::OpenPopup(kMenuId);
        menu.anchor_x = ImGui::GetIO().MousePos.x;
        menu.anchor_y = ImGui::GetIO().MousePos.y;
        ++menu.opened;
        menu.closed_by.clear();
    }
    // Applied when the popup appears, not on later frames. At scale 2 the requested corner lies 16
    // pixels right of and below the click.
    ImGui::SetNextWindowPos(ImVec2(menu.anchor_x + 8.0f * scale, menu.anchor_y + 8.0f * scale), ImGuiCond_Appearing);
    if (ImGui::BeginPopup(kMenuId)) {
        menu.open_frame = ImGui::GetFrameCount();
        const bool menu_hovered = ImGui::IsWindowHovered(ImGuiHoveredFlags_ChildWindows);
        // Noting the reason here makes the branch for a vanished popup keep it, since that branch
        // fills closed_by only when it is empty.
        if (ImGui::IsMouseClicked(ImGuiMouseButton_Left) && !menu_hovered)
            menu.closed_by = picture_hovered ? "stroke" : "elsewhere";
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) {
            menu.closed_by = "escape";
            // This only marks the popup as closed; the rest of it is still drawn this frame, and
            // EndPopup must still match BeginPopup.
            ImGui::CloseCurrentPopup();
        }
        DrawMenuControls(scale);
        const ImVec2 position = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        menu.rect = {position.x, position.y, position.x + size.x, position.y + size.y};
        ImGui::EndPopup();
    } else if (MenuOpenRecently(menu) && menu.closed_by.empty() && ImGui::GetFrameCount() != menu.open_frame) {
        // Escape closes every open menu as the frame starts, before this one is drawn.
        if (ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape), false)) menu.closed_by = "escape";
        else
            menu.closed_by = ImGui::IsMouseClicked(ImGuiMouseButton_Left) && picture_hovered ? "stroke" : "elsewhere";
    }
}

nlohmann::json PenStateJson(const TabletPen& pen, bool scripted) {
    const PenQuickMenuState& menu = PenQuickMenu();
    // The context test comes first because ImGui's frame counter cannot be read without a context.
    // When the menu is closed the rectangle is reported as null, though menu.rect still holds the
    // last one.
    const bool open = ImGui::GetCurrentContext() != nullptr && MenuOpenRecently(menu);
    const nlohmann::json rect = open ? nlohmann::json::array({menu.rect[0], menu.rect[1], menu.rect[2], menu.rect[3]})
                                     : nlohmann::json(nullptr);
    // With these two flags ImGui ignores the id and looks at every popup level, so popups other
    // than this menu count too.
    const bool any_popup = ImGui::GetCurrentContext() != nullptr &&
                           ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId | ImGuiPopupFlags_AnyPopupLevel);
    return {{"pen", pen.present},
            {"in_contact", pen.in_contact},
            {"eraser", pen.eraser},
            {"barrel", pen.barrel},
            {"has_pressure", pen.has_pressure},
            {"pressure", pen.pressure},
            {"right_click_from_pen", RightClickFromPen()},
            {"quick_menu",
             {{"open", open},
              {"rect", rect},
              {"opened", menu.opened},
              {"closed_by", menu.closed_by},
              {"any_popup_open", any_popup}}},
            {"ipc", scripted}};
}
