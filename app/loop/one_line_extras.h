#pragma once
// The extra buttons of the one-line timeline's row: the Paint Bar button and,
// at the Essential level, the review decision of the shot on screen.
#include <cstdint>

class PlaylistManager;
struct PlayerLoop;
struct TimelineOneLineExtras;

// The decision a one-line decision button stands for: 0 Not Approved (2),
// 1 Pending (0), 2 Approved (1); -1 for any other button.
int32_t DecisionOfOneLineButton(int32_t button);

// Gives the row the button's decision unless it already has it; true when
// the row changed. The main loop is woken either way.
bool DecideFromOneLine(PlaylistManager& playlist, int32_t row, int32_t button);

// Fills the row's extras from the player for this frame.
void FillOneLineExtras(PlayerLoop& loop, TimelineOneLineExtras& extras);
