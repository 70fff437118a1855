#pragma once
// The Steps grid's arithmetic: one pane per step (six at most) laid out in a
// near-square grid, each pane showing its step's row on the selected line at
// the frame that carries the same number as the frame on screen, so steps
// whose media start at different numbers still show the same moment. Plain
// values; the drawing and the decoding are the app's.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "versions/steps_stack.h"

struct StepsPane {
    int32_t step = -1;
    int32_t line = -1;  // the line when the step has media there, else -1
    bool has_frame = false;
    int32_t frame = -1;  // index in the step's media of the frame with the wanted number
    bool is_current = false;
    bool probing = false;  // the row is there but its length is not known yet
    std::string label;
};

// The row of `step` on `line`, or null.
const StepsStack::Row* StepRowOfLine(const StepsStack& stack, int32_t step, int32_t line);

// The first frame number of the clock step's row on the line; 1 without one.
int32_t ClockFirstFrameNumber(const StepsStack& stack, int32_t line);

// The panes of `line` with frame index `frame_index` of the clock step's
// media on screen (`number` = `first` + that index).
std::vector<StepsPane> BuildStepsPanes(const StepsStack& stack, int32_t line, int32_t frame_index, int32_t first,
                                       int32_t number);

// "Anim · frame 1012", "Anim · no frame 1012"; the two optional texts go
// between the name and the frame.
std::string StepsPaneLabel(const std::string& step_name, const std::string& first_text, const std::string& second_text,
                           int32_t number, bool has_frame);

// Columns and rows for `panes` panes: 1x1, 2x1, 2x2, 2x2, 3x2, 3x2.
struct StepsGridShape {
    int32_t columns = 1;
    int32_t rows = 1;
};
StepsGridShape StepsGridShapeFor(int32_t panes);

// The panes' rectangles (left, top, right, bottom) in a space, filled row by
// row in stack order with `gap` pixels between them.
std::vector<std::array<float, 4>> StepsPaneBoxes(int32_t panes, float left, float top, float width, float height,
                                                 float gap);

struct StepsFrameRange {
    int32_t first = 0;
    int32_t last = 0;
};

// The play range in the clock step's numbering: the in point (not below 0)
// to the out point, or to the media's last frame when the out point is unset
// or past it.
StepsFrameRange ClampPlayRange(int32_t in_point, int32_t out_point, int32_t frame_count);

// A pane's share of the play range in its own media of `count` frames, its
// numbering `offset` frames past the clock step's; the whole media when the
// range falls outside it.
StepsFrameRange PaneFrameRange(int32_t offset, StepsFrameRange play, int32_t count);

// The frame playback reaches after `frame` in the range, wrapping round.
int32_t NextFrameInRange(int32_t frame, StepsFrameRange range, bool reverse);

// The picture box of an aspect fitted and centred in a box.
std::array<float, 4> FitAspectInBox(float aspect, const std::array<float, 4>& box);

// What the steps pane compares the current step's cell of a line with: the
// cell of the reference step (the stack's first) on that line. Starts as
// no comparison.
struct StepComparisonCell {
    bool has_current_row = false;
    int32_t compare_row = -1;  // the compared step; -1 none
    std::string path;          // the compared cell's media
    int32_t compare_kind = 0;
    bool compared = false;
    bool missing = false;
};

// Step `row` has media on line `column`.
bool RowHasCellText(const StepsStack& stack, int32_t row, int32_t column);
// The comparison with the reference step for line `column`: shown while the
// clock step (the one track A plays) is another step and the reference has
// media on that line.
StepComparisonCell StepReferenceCell(const StepsStack& stack, int32_t column);
