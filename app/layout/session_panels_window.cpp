/*
 * Draws the floating session review window and switches the timeline's version board, whose shown
 * flag lives in the kept timeline panel state. LevelWindowsJson reports these windows as they
 * stand at the moment of the call.
 */
#include "app/layout/session_panels_window.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "viewer/presentation_mode.h"
#include "app/contact_sheet/contact_sheet_window.h"
#include "app/layout/window_layout.h"
#include "app/session/window/session_review_panel.h"
#include "app/session/window/session_windows_shown.h"
#include "foundation/debug_log.h"
#include "foundation/level_windows.h"
#include "settings/interface_state_level.h"
#include "ui/layout/panel_titles.h"
#include "ui/timeline/timeline_panel.h"

namespace {

constexpr char kSessionReviewTitle[] = "Session Review";

}  // namespace

void DrawSessionReviewWindow(SessionState& session, MainLoopState& state, bool full_screen) {
    if (full_screen || !SessionReviewShown() || PanelHiddenInPresentation(kSessionReviewTitle)) return;
    const ImGuiViewport* main = ImGui::GetMainViewport();
    // Position and size apply only when ImGui has no saved settings for the window, so where the
    // user put it is kept.
    ImGui::SetNextWindowPos(
        ImVec2(main->WorkPos.x + main->WorkSize.x * 0.3f, main->WorkPos.y + main->WorkSize.y * 0.15f),
        ImGuiCond_FirstUseEver);
    // Tall enough for the skinned look's header, two participant rows and its footer.
    ImGui::SetNextWindowSize(ImVec2(350.0f, 520.0f), ImGuiCond_FirstUseEver);
    bool open = true;
    if (ImGui::Begin(PanelWindowTitle(kSessionReviewTitle, kSessionReviewTitle, false).c_str(), &open,
                     ImGuiWindowFlags_NoCollapse))
        DrawReviewSessionPanel(session, state);
    // ImGui needs End even when Begin returns false for a collapsed or clipped window; only the
    // panel's content depends on that result.
    ImGui::End();
    if (!open) ShowSessionReview(false);
}

bool VersionBoardShown() { return TimelinePanelKept().version_board_shown; }

void ShowVersionBoard(bool shown) {
    TimelinePanelState& kept = TimelinePanelKept();
    // Without this return, showing a board already shown would select its tab again and repeat the
    // log line.
    if (kept.version_board_shown == shown) return;
    kept.version_board_shown = shown;
    if (shown) kept.select_version_board = true;
    WriteInfoLog(shown ? "[UI] Version Board shown" : "[UI] Version Board hidden");
}

void ChooseVersionBoardMenuItem(float ui_scale) {
    // Level 1 flips the tab's flag; any other level opens a copy and leaves the flag alone.
    if (InterfaceLevel() == 1) {
        ShowVersionBoard(!VersionBoardShown());
        return;
    }
    OpenVersionBoardCopy(ui_scale);
}

nlohmann::json LevelWindowsJson() {
    return {{"review_session", ReviewSessionBarShown()},
            {"session_review", SessionReviewShown()},
            {"version_board", VersionBoardShown()},
            {"session_review_panel", SessionReviewPanelJson()}};
}
