#include "app/input/button_change_place.h"

void SettlePlace(ButtonChangePlace& change, int64_t moves_reported) {
    if (moves_reported != change.moves_before) return;  // the pointer moved on after the change
    change.x = change.pointer_x;
    change.y = change.pointer_y;
}
