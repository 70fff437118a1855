#pragma once
// Whether a row index names a row of the playlist; main thread, as the
// playlist's size may change under a worker.
#include <cstdint>

bool IsPlaylistRow(int32_t row);
