#pragma once
// Which playlist rows' cards were on screen: every place that draws a row's
// card notes its row while it draws, and the tick head closes the frame's
// list. A card that arrives while paused for a row that no window showed
// changes nothing the user sees, so it is taken without a redraw.
// Main thread only.
#include <cstdint>

// Notes that the current frame draws `row`'s card.
void NoteCardRowShown(int32_t row);
// Notes that the current frame draws the cards of every row (a view that
// lays them all out, whatever it clips).
void NoteEveryCardRowShown();
// Closes the frame: its rows become the ones last shown.
void EndCardRowsFrame();
// True when the last closed frame or the current one drew `row`'s card.
bool CardRowShown(int32_t row);
