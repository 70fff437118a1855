/*
 * Adds two members to the status answer; the tab's rectangle counts as current only within two
 * ImGui frames of its last drawing.
 */
#include "app/automation/status/version_board_status.h"

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "playback/timeline/timeline_snapshot.h"
#include "versions/version_board.h"

void AddVersionBoardAreas(nlohmann::json& answer) {
    answer["version_board_ui"] = VersionBoardUiJson();
    const TimelineInterfaceSnapshot& timeline = TimelineSnapshot();
    // The context test comes first because GetFrameCount needs a context.
    const bool recent = ImGui::GetCurrentContext() != nullptr && timeline.version_board_tab_frame >= 0 &&
                        ImGui::GetFrameCount() - timeline.version_board_tab_frame <= 2;
    const TimelineRect& tab = timeline.version_board_tab;
    answer["version_board_tab"] = recent ? nlohmann::json{tab.x0, tab.y0, tab.x1, tab.y1} : nlohmann::json(nullptr);
}
