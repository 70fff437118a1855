#include "app/loop/steps_bar.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/loop/essential_panels_state.h"
#include "app/loop/steps_view.h"
#include "settings/interface_state_level.h"
#include "ui/overlay_geometry.h"
#include "foundation/main_loop_wake.h"
#include "ui/shell/dialog_service.h"
#include "ui/shell/dialog_works.h"
#include "versions/naming_rules.h"
#include "versions/step_line_marks.h"
#include "versions/steps_load.h"
#include "app/loop/presentation_step.h"

namespace {

StepsBarModelCache& BarCache() {
    static StepsBarModelCache cache;
    return cache;
}

std::array<float, 4> LastItemBox() {
    const ImVec2 min = ImGui::GetItemRectMin(), max = ImGui::GetItemRectMax();
    return {min.x, min.y, max.x, max.y};
}

float InterfaceScale() {
    const float scale = ImGui::GetIO().FontGlobalScale;
    return scale > 0.0f ? scale : 1.0f;
}

void StepsChoosePlaylistFile() {
    std::string message;
    if (static_cast<int32_t>(TheStepsStack().steps.size()) + StepsLoading().load() >= kMaxSteps) {
        StepsRefusal() = "a stack holds 6 steps at most";
        return;
    }
    const uint64_t token = StackReplaceCount();
    DialogRequest request{DialogKind::OpenFile,
                          "Open a playlist as a step",
                          {{"Playlists", "*.qjl *.json *.otio *.csv *.edl"}, {"All Files", "*"}}};
    StartDialogOffRenderThread(request.title, MakeDialogWork(request), [token](const DialogPaths& paths) {
        const DialogPaths chosen = NonEmptyDialogPaths(paths);
        if (chosen.empty()) return;
        StartStepLoad(chosen.front(), {}, token, TheStepRules().synonyms);
    });
}

void TabMenu(int32_t index, const StepsBarModel& model) {
    StepsStack& stack = TheStepsStack();
    static char rename_text[kStepNameBytes + 1] = {};
    bool open_rename = false;
    if (ImGui::BeginPopup("##StepsBarStep")) {
        if (ImGui::MenuItem("Rename...")) {
            const std::string& name = model.entries[static_cast<std::size_t>(index)].name;
            const std::size_t size = std::min(name.size(), static_cast<std::size_t>(kStepNameBytes));
            name.copy(rename_text, size);
            rename_text[size] = '\0';
            open_rename = true;
        }
        if (ImGui::MenuItem("Remove")) stack.RemoveStepAt(index);
        if (ImGui::MenuItem("Move left", nullptr, false, index > 0)) stack.MoveStep(index, -1);
        if (ImGui::MenuItem("Move right", nullptr, false, index + 1 < static_cast<int32_t>(stack.steps.size())))
            stack.MoveStep(index, 1);
        ImGui::EndPopup();
    }
    if (open_rename) ImGui::OpenPopup("##StepsBarRename");
    if (ImGui::BeginPopup("##StepsBarRename")) {
        if (ImGui::IsWindowAppearing()) ImGui::SetKeyboardFocusHere();
        ImGui::SetNextItemWidth(std::round(180.0f * InterfaceScale()));
        if (ImGui::InputText("##step_name", rename_text, sizeof(rename_text),
                             ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_AutoSelectAll)) {
            std::string message;
            if (!stack.RenameStep(index, rename_text, message)) StepsRefusal() = message;
            ImGui::CloseCurrentPopup();
        }
        ImGui::EndPopup();
    }
}

}  // namespace

float StepsBarButtonWidth(const char* label, float scale) {
    const float s = std::max(scale, 1.0f);
    return std::round(2.0f * std::round(s * 10.0f) + ImGui::CalcTextSize(label).x);
}

void AddStepFromBar(int32_t kind, PlaylistManager* playlist) {
    if (kind == 0) {
        std::string message;
        if (!TheStepsStack().AddStep(StepFromPlaylistOnScreen(playlist), message)) StepsRefusal() = message;
    } else if (kind == 1) {
        StepsChoosePlaylistFile();
    } else if (kind == 2) {
        std::string message;
        if (!FindStepsByName(playlist, message)) RefuseSteps(message, "Find steps by name: ");
    }
    RequestMainLoopWake(2);
}

ScreenRect EssentialContextLineBox() {
    if (!IsEssentialInterface() || ImGui::GetCurrentContext() == nullptr) return {};
    const EssentialDrawn& drawn = EssentialLastDrawn();
    if (ImGui::GetFrameCount() - drawn.context_frame > 1 || !drawn.context_line.line.drawn) return {};
    const ItemRect& line = drawn.context_line.line;
    return {line.min_x, line.min_y, line.max_x, line.max_y};
}

// The Essential drawing toolbar floats over the viewer's top too.
ScreenRect EssentialToolbarBox() {
    if (!IsEssentialInterface() || ImGui::GetCurrentContext() == nullptr) return {};
    const EssentialDrawn& drawn = EssentialLastDrawn();
    if (ImGui::GetFrameCount() - drawn.toolbar_frame > 1 || !drawn.toolbar.bar.drawn) return {};
    const ItemRect& bar = drawn.toolbar.bar;
    return {bar.min_x, bar.min_y, bar.max_x, bar.max_y};
}

void StepsBarFrame(int32_t line, int32_t playlist_rows, PlaylistManager* playlist) {
    if (PresentationModeOn()) return;
    const StepsStack& stack = TheStepsStack();
    const StepLineMarks& marks = CurrentStepLineMarks();
    const StepsBarModel model = BarCache().Update(stack, marks.content_generation, LineMarkText(marks, stack, line),
                                                  line, playlist_rows);
    StepsViewState& view = TheStepsView();
    const float s = InterfaceScale();
    const float p = std::round(10.0f * s), g = std::round(4.0f * s);
    // Its own window over the viewer, so the picture never covers it.
    const ImVec2 origin = ImGui::GetWindowPos();
    const float bar_x = origin.x + p;
    // The bar's right end as last drawn; the viewer's width before the first.
    const float bar_right = view.bar_grid[2] > bar_x ? view.bar_grid[2] + g : origin.x + ImGui::GetWindowWidth() - p;
    const float bar_y = StackBelowOverlaps(bar_x, bar_right, origin.y + ImGui::GetWindowContentRegionMin().y + p,
                                           ImGui::GetFrameHeight() + 2.0f * g,
                                           {EssentialContextLineBox(), EssentialToolbarBox()}, g);
    ImGui::SetNextWindowPos(ImVec2(bar_x, bar_y));
    ImGui::SetNextWindowBgAlpha(0.75f);
    constexpr ImGuiWindowFlags kBarFlags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_AlwaysAutoResize |
                                           ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoFocusOnAppearing |
                                           ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoMove;
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(g, g));
    ImGui::Begin("##steps_bar", nullptr, kBarFlags);
    ImGui::PushStyleVar(ImGuiStyleVar_ItemSpacing, ImVec2(g, g));
    ImGui::BeginGroup();
    view.bar_buttons.clear();
    int32_t clicked = -1, menu_tab = -1;
    for (std::size_t i = 0; i < model.entries.size(); ++i) {
        const StepsBarEntry& entry = model.entries[i];
        ImGui::PushID(static_cast<int>(i));
        if (entry.is_current) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
        if (ImGui::Button((entry.name + "##step").c_str())) clicked = static_cast<int32_t>(i);
        if (entry.is_current) ImGui::PopStyleColor();
        if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", entry.label.c_str());
        if (ImGui::IsItemClicked(ImGuiMouseButton_Right)) menu_tab = static_cast<int32_t>(i);
        view.bar_buttons.push_back(LastItemBox());
        ImGui::PopID();
        ImGui::SameLine();
    }
    if (ImGui::Button("+##steps_plus")) ImGui::OpenPopup("##StepsBarPlus");
    view.bar_plus = LastItemBox();
    if (ImGui::IsItemHovered() && !ImGui::IsPopupOpen("##StepsBarPlus")) ImGui::SetTooltip("Add a step");
    ImGui::SameLine();
    const bool grid_on = view.display == 1;
    if (grid_on) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
    const bool grid_clicked = ImGui::Button("Grid##steps_grid");
    if (grid_on) ImGui::PopStyleColor();
    view.bar_grid = LastItemBox();
    if (ImGui::IsItemHovered()) ImGui::SetTooltip(grid_on ? "Back to one step at a time" : "Every step side by side, in lockstep");
    if (!model.line_mark.empty()) {
        ImGui::SameLine();
        ImGui::TextUnformatted(model.line_mark.c_str());
    }
    ImGui::EndGroup();
    ImGui::PopStyleVar();

    static int32_t menu_index = -1;
    if (menu_tab >= 0) {
        menu_index = menu_tab;
        ImGui::OpenPopup("##StepsBarStep");
    }
    if (menu_index >= 0 && menu_index < static_cast<int32_t>(model.entries.size())) TabMenu(menu_index, model);
    view.bar_menu_open = ImGui::BeginPopup("##StepsBarPlus");
    view.bar_popup_shown = false;
    if (view.bar_menu_open) {
        if (ImGui::MenuItem("Current playlist", nullptr, false, model.can_add_current)) AddStepFromBar(0, playlist);
        if (!model.can_add_current && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", model.add_current_reason.c_str());
        if (ImGui::MenuItem("Open playlist...", nullptr, false, model.can_add_file)) AddStepFromBar(1, playlist);
        if (!model.can_add_file && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled))
            ImGui::SetTooltip("%s", model.add_file_reason.c_str());
        if (ImGui::MenuItem("Find steps by name")) AddStepFromBar(2, playlist);
        const ImVec2 pos = ImGui::GetWindowPos(), size = ImGui::GetWindowSize();
        view.bar_popup = {pos.x, pos.y, pos.x + size.x, pos.y + size.y};
        view.bar_popup_shown = true;
        ImGui::EndPopup();
    }
    ImGui::End();
    ImGui::PopStyleVar();
    view.bar_frame = ImGui::GetFrameCount();
    if (clicked >= 0) TheStepsStack().SetCurrentStep(clicked);
    if (grid_clicked) view.display = grid_on ? 0 : 1;
}
