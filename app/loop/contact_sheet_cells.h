#pragma once
// The contact sheet's cells: a clip's ring of up to twelve frames around the
// frame asked for, as textures, and the frames that could not be read. The
// Steps grid's panes are cells under the key "steps:" + their clip key. One
// worker, "qj-csheet", decodes the frames asked for (a movie stays open
// between frames), grades a pane through the grid's grade table (exactly
// when the table cannot serve) and hands the pictures back; the main thread
// uploads them and files them in the ring. So far only the panes ask for
// cells: the sheet's own cards still draw their row thumbnails.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "versions/steps_grade_table.h"
#include "versions/steps_grid.h"

struct PlaylistItem;

inline constexpr int32_t kContactSheetCellRing = 12;

struct ContactSheetCellSlot {
    int32_t frame = -1;
    uint32_t texture = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct ContactSheetCell {
    std::string path;
    uint64_t generation = 0;  // grows with a new row snapshot (a grade change)
    std::shared_ptr<const PlaylistItem> item;
    std::vector<ContactSheetCellSlot> ring;
    std::set<int32_t> unreadable;
    std::map<int32_t, double> asked;  // frame -> when, steady ms
};

// What the worker needs of a frame.
struct ContactSheetCellJob {
    std::string key;
    uint64_t generation = 0;
    std::shared_ptr<const PlaylistItem> item;
    int32_t frame = 0;
};

std::string ContactSheetCellKey(const std::string& path, bool steps_pane);

// Main thread, every interface frame a cell is shown. Puts the row snapshot
// in the cell (a new generation when it differs from the one it holds) and
// asks `frame`, and while playing the frames after it (before it in reverse)
// within first .. last, that the ring lacks. The card size, the cells sharing
// the budget, the playhead and the sheet's rate size and time the sheet's own
// cards, which do not ask yet. Null for a row without frames.
const ContactSheetCell* RequestContactSheetCell(const std::shared_ptr<const PlaylistItem>& item, int32_t row_index,
                                                int32_t width, int32_t height, int32_t cells, int32_t frame,
                                                bool playing, bool scrubbing, int32_t playhead, int32_t first,
                                                int32_t last, bool reverse, double rate, bool steps_pane);
const ContactSheetCell* FindContactSheetCell(const std::string& key);
// The ring slot of `frame`, else the one nearest to it; null for none.
const ContactSheetCellSlot* NearestRingSlot(const ContactSheetCell& cell, int32_t frame);
// Main thread, once a frame: uploads finished pictures.
void PumpContactSheetCells();
// Main thread: the bytes the pane textures hold (RGBA8).
uint64_t ContactSheetPictureBytes();
// Main thread: every cell and texture goes, waiting jobs are forgotten.
void DropContactSheetCells();

// The worker's grade of an RGB8 pane picture through the cell's table.
StepsGridGrade::Result StepsPaneGradeRgb8(const ContactSheetCellJob& job, const std::vector<uint8_t>& rgb, int32_t& width,
                                          int32_t height, std::vector<uint8_t>& out);
