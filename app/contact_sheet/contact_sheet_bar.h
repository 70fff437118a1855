#pragma once
// The bar over the contact sheet's canvas: display modes, card size,
// Multi-Play, Auto-Reflow, the Order and View menus, Match colors... and
// Paint, folding into a "More" menu when the sheet is narrow, with the
// selection bar under it. They change the sheet's settings themselves (and
// save them) and hand the canvas the commands that act on the cards.
#include <array>
#include <cstdint>
#include <vector>

#include <imgui.h>

#include <nlohmann/json_fwd.hpp>

#include "ui/contact_sheet/contact_sheet_bar_layout.h"
#include "ui/contact_sheet/contact_sheet_geometry.h"

// Draws the bar at `origin`, `width` wide, and the selection bar under it;
// applies (and saves) what concerns the sheet's settings and returns the
// code the canvas carries out (ContactSheetBarsCode), `status` set with 11.
int32_t DrawContactSheetBars(const ImVec2& origin, float width, int32_t& status, int32_t playhead);
// The bar's own height, without the selection bar.
float ContactSheetBarHeight();
// The selection bar's choice taken: "Deselect All" empties the selection;
// the code for the canvas as DrawContactSheetBars gives it.
int32_t TakeSelectionBarChoice(const ContactSheetSelectionChoice& chosen, int32_t bar_code, int32_t& status);

// "bar" of "contact_sheet_ui": null unless drawn within two frames.
nlohmann::json ContactSheetBarJson();
