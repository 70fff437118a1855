#pragma once
// Whether a row index names a row of the playlist; main thread, as the
// playlist's size may change under a worker.
#include <cstdint>

bool IsPlaylistRow(int32_t row);

// The start frame number set on the row on screen; -1 when it has none or
// there is no such row. Reads under the playlist's row lock.
int32_t CurrentRowStartFrame();
