#pragma once
// The pictures of the Steps grid's panes. Each pane's media has a cell under
// the key "steps:" + its clip key: a ring of up to twelve frames around the
// playhead, as textures, and the frames that could not be read. One worker,
// "qj-steps-pane", decodes the frames asked for (a movie stays open between
// frames), grades them through the grid's grade table (exactly when the
// table cannot serve) and hands the pictures back; the main thread uploads
// them and files them in the ring.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "versions/steps_grade_table.h"
#include "versions/steps_grid.h"

struct PlaylistItem;

inline constexpr int32_t kStepsPaneRing = 12;

struct StepsPaneSlot {
    int32_t frame = -1;
    uint32_t texture = 0;
    int32_t width = 0;
    int32_t height = 0;
};

struct StepsPaneCell {
    std::string path;
    uint64_t generation = 0;  // grows with a new row snapshot (a grade change)
    std::shared_ptr<const PlaylistItem> item;
    std::vector<StepsPaneSlot> ring;
    std::set<int32_t> unreadable;
    std::map<int32_t, double> asked;  // frame -> when, steady ms
};

// What the worker needs of a frame.
struct StepsPaneJob {
    std::string key;
    uint64_t generation = 0;
    std::shared_ptr<const PlaylistItem> item;
    int32_t frame = 0;
};

std::string StepsPaneCellKey(const std::string& path);

// Main thread. Puts the row snapshot in the cell (a new generation when it
// differs from the one it holds) and asks `frame`, and while playing the
// frames after it within the range, that the ring lacks.
void RequestStepsPaneFrames(const std::shared_ptr<const PlaylistItem>& item, int32_t frame, StepsFrameRange range,
                            bool playing);
const StepsPaneCell* FindStepsPaneCell(const std::string& key);
// The ring slot of `frame`, else the one nearest to it; null for none.
const StepsPaneSlot* NearestRingSlot(const StepsPaneCell& cell, int32_t frame);
// Main thread, once a frame: uploads finished pictures.
void TakeStepsPaneResults();
// Main thread: the bytes the pane textures hold (RGBA8).
uint64_t StepsPaneTextureBytes();
// Main thread: every cell and texture goes, waiting jobs are forgotten.
void DropStepsPaneCells();

// The worker's grade of an RGB8 pane picture through the cell's table.
StepsGridGrade::Result StepsPaneGradeRgb8(const StepsPaneJob& job, const std::vector<uint8_t>& rgb, int32_t& width,
                                          int32_t height, std::vector<uint8_t>& out);
