#pragma once
// The Version Board's entries of the "status" answer: "version_board_ui"
// (its rectangles as last drawn, null when not on screen) and
// "version_board_tab" (the tab that shows it, null when not drawn lately).
#include <nlohmann/json_fwd.hpp>

void AddVersionBoardAreas(nlohmann::json& answer);
