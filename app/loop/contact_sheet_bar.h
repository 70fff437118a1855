#pragma once
// The bar over the contact sheet's canvas: display modes, card size,
// Multi-Play, Auto-Reflow, the Order and View menus, Match colors... and
// Paint, folding into a "More" menu when the sheet is narrow. It changes the
// sheet's settings itself (and saves them) and hands the canvas the commands
// that act on the cards.
#include <array>
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ui/contact_sheet/contact_sheet_bar_layout.h"
#include "ui/contact_sheet/contact_sheet_geometry.h"

enum ContactSheetBarAction : int32_t {
    kBarNoAction = 0,
    kBarPlaybackOrder = 1,
    kBarTidyUp = 2,
    kBarApplyOrder = 3,
    kBarResetZoom = 4,
    kBarFitAll = 5,
};

// Draws the bar at `origin`, `width` wide; the action for the canvas. Its
// height is ContactSheetBarHeight().
int32_t DrawContactSheetBar(float origin_x, float origin_y, float width, int32_t playhead);
float ContactSheetBarHeight();

// "bar" of "contact_sheet_ui": null unless drawn within two frames.
nlohmann::json ContactSheetBarJson();
