#pragma once
// The strip over the contact sheet's cards: while shots are picked, how many,
// the three decisions for all of them, "Apply Order to Playlist" and
// "Deselect All", which its caller carries out. Its items wrap onto more lines in a narrow sheet and an
// item wider than the strip is cut to it. Its space is kept whether or not
// shots are picked, so that picking never moves the cards. Main thread.
#include <cstdint>

#include <imgui.h>

#include <nlohmann/json_fwd.hpp>

#include "ui/contact_sheet/contact_sheet_bar_layout.h"

// The strip's height at this width.
float ContactSheetSelectionBarHeight(float width);
// Draws the strip; what was clicked on it, for the caller to carry out.
ContactSheetSelectionChoice DrawContactSheetSelectionBar(const ImVec2& origin, float width);
// "selection_bar" of "contact_sheet_ui": null unless drawn within two frames.
nlohmann::json ContactSheetSelectionBarJson();
