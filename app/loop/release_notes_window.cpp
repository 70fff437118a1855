/*
 * Shows the notes that came with the latest update check in a window opened from outside, and
 * builds the menu label that names their version. One static flag is shared by the opener, the
 * window's own close box and the Close button.
 */
#include "app/loop/release_notes_window.h"

#include <imgui.h>

#include "maintenance/update_install.h"

namespace {

bool& WindowOpen() {
    static bool open = false;
    return open;
}

// The label that came with the notes wins; the manifest's version stands in when that is empty.
std::string VersionShown(const UpdateCheckSnapshot& check) {
    return check.notes.version_label.empty() ? check.manifest.version : check.notes.version_label;
}

}  // namespace

std::string ReleaseNotesMenuLabel() {
    const UpdateCheckSnapshot check = LatestUpdateCheck();
    if (check.state != UpdateCheckState::Available) return {};
    return "Release Notes of " + VersionShown(check) + "...";
}

void OpenReleaseNotesWindow() { WindowOpen() = true; }

void DrawReleaseNotesWindow(float ui_scale) {
    if (!WindowOpen()) return;
    const UpdateCheckSnapshot check = LatestUpdateCheck();
    // A scale of 0 or less counts as 1, giving 560 by 420; a scale of 1.5 gives 840 by 630.
    const float scale = ui_scale > 0.0f ? ui_scale : 1.0f;
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowSize(ImVec2(560 * scale, 420 * scale), ImGuiCond_Appearing);
    ImGui::SetNextWindowPos(ImVec2(viewport->Pos.x + viewport->Size.x * 0.5f, viewport->Pos.y + viewport->Size.y * 0.5f),
                            ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // ImGui takes the window's identity only from "###" onwards, so a new version in the title
    // does not make it another window.
    const std::string title = "What's new in Dovrane Review " + VersionShown(check) + "###ReleaseNotes";
    if (ImGui::Begin(title.c_str(), &WindowOpen(), ImGuiWindowFlags_NoCollapse)) {
        // The negative height leaves one row free below the text for the button.
        ImGui::BeginChild("##release_notes_text", ImVec2(0, -ImGui::GetFrameHeightWithSpacing()), true);
        // The text is passed as an argument, so a percent sign in it is not read as a format.
        if (check.notes.state == 1) ImGui::TextWrapped("%s", check.notes.text.c_str());
        else ImGui::TextWrapped("The release notes of this version could not be fetched.");
        ImGui::EndChild();
        if (ImGui::Button("Close")) WindowOpen() = false;
    }
    // ImGui needs End after each Begin, even when Begin returned false.
    ImGui::End();
}
