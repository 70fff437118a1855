#pragma once
// The viewport window of one frame: the picture or the contact sheet, the
// overlays, the paint canvas, the clicks and menus over it, the technical
// check and the view switch.
#include <cstdint>
#include <vector>

#include "app/menu_bar/model/main_menu_model.h"
#include "ui/overlay_geometry.h"

struct MainLoopState;
struct PlayerLoop;

// Returns the main menu's entry chosen from the viewport's menu that the
// title bar carries out (none most frames). `notice_keep_clear` is what the
// notice layer over the viewer keeps clear of (its cards stand above it).
MenuChoice DrawViewport(PlayerLoop& loop, float toolbar_height, float panel_width, float top_strip, float right_column,
                        const std::vector<ScreenRect>& notice_keep_clear);

// The viewport fills the window right of the left column and above the
// bottom strip; without docking it is one fixed window. Begin records its content area as the picture rectangle.
void BeginViewportWindow(MainLoopState& state, float bottom_strip_height = 0.0f, float left_column_width = 0.0f,
                         float top_strip_height = 0.0f, float right_column_width = 0.0f);
void EndViewportWindow();
// The viewer window's inside on screen as BeginViewportWindow last laid it
// out (the picture's own rectangle may be smaller: letterboxed or zoomed).
ScreenRect ViewerWindowBox();

// The applied theme's viewer background (packed RGBA), behind and around the picture.
uint32_t ViewerBackgroundColour();
