#pragma once
// The extra buttons of the one-line timeline's row: the Paint Bar button and,
// at the Essential level, the review decision of the shot on screen.
#include <cstdint>
#include <string>

class PlaylistManager;
struct PaintToolParts;
struct PlaylistRowInteractionHooks;
struct TimelineOneLineExtras;

// The decision a one-line decision button stands for: 0 Not Approved (2),
// 1 Pending (0), 2 Approved (1); -1 for any other button.
int32_t DecisionOfOneLineButton(int32_t button);

// Gives the row the button's decision unless it already has it; true when
// the row changed. The main loop is woken either way.
bool DecideFromOneLine(PlaylistManager& playlist, int32_t row, int32_t button);

// "Paint Bar [shortcut]" for the paint button (a negative index), else the
// decision name of the button's decision and " [" + the shortcut of its
// mark-and-move-on command + "]"; empty for a button past the three.
std::string OneLineExtrasTooltip(int32_t index);

// The tracker's statuses of the row on screen as menu items, in the row's
// decision menu, through the media panel's `row_hooks`; false (nothing
// drawn) when the row is not a tracker's.
bool DrawCurrentRowStatusPill(PlaylistRowInteractionHooks& row_hooks);

// Fills the row's extras from the player for this frame; the status pill
// goes through the media panel's `row_hooks`, as the panel's own does.
void FillOneLineExtras(const PaintToolParts& drawing, PlaylistRowInteractionHooks& row_hooks,
                       TimelineOneLineExtras& extras);
