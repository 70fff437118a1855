#pragma once
// The edit film of the playlist as the panels ask for it each interface
// frame. The playlist manager lives on a higher floor: it lends its rows,
// under its own lock, through the lender it installs at start.
#include <cstdint>
#include <functional>

#include "playback/edit/edit_film_table.h"
#include "playback/edit/edit_model.h"

// The playlist's rows while its lock is held.
struct EditFilmRowsView {
    const void* storage = nullptr;  // identity of the row storage
    int32_t row_count = 0;
    EditFilmRowReader read_row;
};

using EditFilmRowsVisit = std::function<void(const EditFilmRowsView& rows)>;
// Calls the visit once, holding the playlist lock for its whole length.
using EditFilmRowLender = std::function<void(const EditFilmRowsVisit& visit)>;

// Installed by the playlist manager at start; empty removes it.
void SetEditFilmRowLender(EditFilmRowLender lender);

// Main thread. Under the playlist lock: refreshes the process's row table
// (the current row being CurrentRowIndex) and returns the layout of its rows
// with their in and out points, rebuilt only when the table was. An empty
// film before a lender is installed. The reference stays valid until the
// next call.
const EditTimeline& CurrentEditTimeline();
