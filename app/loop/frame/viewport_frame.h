#pragma once
// The viewport window of one frame: the picture or the contact sheet, the
// overlays, the paint canvas, the clicks and menus over it, the technical
// check and the view switch, each feature drawn with its own records.
#include <vector>

#include "app/menu_bar/model/main_menu_model.h"
#include "ui/overlay_geometry.h"

struct PlayerLoop;

// Returns the main menu's entry chosen from the viewport's menu that the
// title bar carries out (none most frames). `notice_keep_clear` is what the
// notice layer over the viewer keeps clear of (its cards stand above it).
MenuChoice DrawViewport(PlayerLoop& loop, float toolbar_height, float panel_width, float top_strip, float right_column,
                        const std::vector<ScreenRect>& notice_keep_clear);
