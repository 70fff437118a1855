#pragma once
// The contact sheet's context menu and the commands it shares with the bars:
// card size and labels, frame lock, decisions of the picked cards, grid order
// and the canvas view. Main thread, inside the canvas's interface frame.
#include <cstdint>

#include "ui/contact_sheet/contact_sheet_geometry.h"

struct ContactSheetPlayer;
struct ContactSheetCanvasView;

// Carries out a bar's or the menu's command (a kBar… value) on this frame's
// grid; `status` is the decision that "Mark Selected" sets.
void RunContactSheetCanvasAction(const ContactSheetPlayer& player, const ContactSheetGridGeometry& grid, int32_t action,
                                 int32_t status = -1);

// Opens the menu at a right-button release over the canvas and draws it while open.
void DrawContactSheetContextMenu(const ContactSheetPlayer& player, const ContactSheetGridGeometry& grid,
                                 bool viewer_host, int32_t rows, const ContactSheetCanvasView& view);
