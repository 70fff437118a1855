#pragma once
// Where a mouse button change happened. The window library reports no place
// with a button, so the place is taken from the moves reported before it: a
// click followed at once by a move, read in one slow frame, then still lands
// where it was made. On a loaded machine the window system was seen to leave
// a move unreported (the pointer had gone from an item to a menu title, the
// press came, and no move to the title ever did): the place kept from the
// moves was then the item's, and the press hit it. So each change also
// carries where the window system said the pointer stood as it came. A move
// the server made before answering that question is delivered ahead of the
// answer, so it reaches the window in the same read of events: when no move
// was reported after the change by the end of that read, the pointer had not
// left, and the window system's place is the right one.
#include <cstdint>

struct ButtonChangePlace {
    double x = 0.0, y = 0.0;                  // the place kept from the reported moves
    double pointer_x = 0.0, pointer_y = 0.0;  // where the window system said the pointer stood
    int64_t moves_before = 0;                 // moves reported before the change came
};

// The change's place once the read of events that delivered it has ended,
// `moves_reported` moves having been reported in all by then.
void SettlePlace(ButtonChangePlace& change, int64_t moves_reported);
