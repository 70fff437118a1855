/*
 * Turns a stack, a line and a frame on the clock step into what the grid needs: which frame each
 * pane shows, where each pane sits, and how far playback runs in it. Row access goes through
 * bounds checks, so a step with fewer rows gives an empty pane instead of a bad read. The
 * functions keep no state and leave the stack unchanged, so they can be called in any order.
 */
#include "versions/steps_grid.h"

#include <algorithm>
#include <cmath>

const StepsStack::Row* StepRowOfLine(const StepsStack& stack, int32_t step, int32_t line) {
    if (step < 0 || step >= static_cast<int32_t>(stack.steps.size()) || line < 0) return nullptr;
    const auto& rows = stack.steps[static_cast<std::size_t>(step)].rows;
    if (line >= static_cast<int32_t>(rows.size())) return nullptr;
    return &rows[static_cast<std::size_t>(line)];
}

// A clock of -1 is caught by the range check in StepRowOfLine and ends in the fallback 1.
int32_t ClockFirstFrameNumber(const StepsStack& stack, int32_t line) {
    const StepsStack::Row* row = StepRowOfLine(stack, stack.clock, line);
    return row != nullptr ? row->first_frame : 1;
}

std::vector<StepsPane> BuildStepsPanes(const StepsStack& stack, int32_t line, int32_t frame_index, int32_t first,
                                       int32_t number) {
    std::vector<StepsPane> panes;
    const int32_t count = std::min<int32_t>(static_cast<int32_t>(stack.steps.size()), kMaxSteps);
    for (int32_t i = 0; i < count; ++i) {
        StepsPane pane;
        pane.step = i;
        pane.is_current = i == stack.current;
        const StepsStack::Row* row = StepRowOfLine(stack, i, line);
        if (row != nullptr && !row->path.empty()) {
            pane.line = line;
            // Frames are matched by number, not by index. With a clock row starting at 1001 and
            // index 11, the number is 1012, and a row starting at 1005 shows its index 7. The sum
            // is 64-bit so that extreme start numbers cannot overflow it.
            const int64_t g = static_cast<int64_t>(frame_index) + first - row->first_frame;
            if (row->frames > 0 && g >= 0 && g < row->frames) {
                pane.has_frame = true;
                pane.frame = static_cast<int32_t>(g);
            }
            // Without a known length no frame can be picked, so has_frame stays false and the
            // label says loading instead of claiming there is no frame.
            pane.probing = row->frames <= 0;
        }
        const std::string& name = stack.steps[static_cast<std::size_t>(i)].name;
        pane.label = pane.probing ? name + " \xC2\xB7 loading" : StepsPaneLabel(name, "", "", number, pane.has_frame);
        panes.push_back(std::move(pane));
    }
    return panes;
}

std::string StepsPaneLabel(const std::string& step_name, const std::string& first_text, const std::string& second_text,
                           int32_t number, bool has_frame) {
    std::string label = step_name;
    // The separator goes in only after existing text, so an unnamed step's label starts directly
    // with the frame part.
    const auto append = [&label](const std::string& text) {
        if (!label.empty()) label += " \xC2\xB7 ";
        label += text;
    };
    if (!first_text.empty()) append(first_text);
    if (!second_text.empty()) append(second_text);
    append((has_frame ? "frame " : "no frame ") + std::to_string(number));
    return label;
}

StepsGridShape StepsGridShapeFor(int32_t panes) {
    StepsGridShape shape;
    if (panes < 1) return shape;
    // The tiny subtraction keeps a root that lands a hair above a whole number from adding a
    // column. Five panes give a root of 2.24, so 3 columns and (3 + 5 - 1) / 3 = 2 rows.
    shape.columns = std::max(1, static_cast<int32_t>(std::ceil(std::sqrt(static_cast<double>(panes)) - 1e-9)));
    shape.rows = (shape.columns + panes - 1) / shape.columns;
    return shape;
}

std::vector<std::array<float, 4>> StepsPaneBoxes(int32_t panes, float left, float top, float width, float height,
                                                 float gap) {
    std::vector<std::array<float, 4>> boxes;
    if (panes < 1) return boxes;
    const StepsGridShape shape = StepsGridShapeFor(panes);
    gap = std::max(gap, 0.0f);
    // The gaps come off before the division: 320 wide with 3 columns and a gap of 10 leaves 100 a
    // pane. Where the gaps alone exceed the space, the size stops at 0 and no box turns inside
    // out.
    const float w = std::max((width - static_cast<float>(shape.columns - 1) * gap) / shape.columns, 0.0f);
    const float h = std::max((height - static_cast<float>(shape.rows - 1) * gap) / shape.rows, 0.0f);
    for (int32_t i = 0; i < panes; ++i) {
        const float x = left + static_cast<float>(i % shape.columns) * (w + gap);
        const float y = top + static_cast<float>(i / shape.columns) * (h + gap);
        boxes.push_back({x, y, x + w, y + h});
    }
    return boxes;
}

// With 48 frames, an out point of -1 or 60 becomes 47. A frame count of 0 leaves a set out point
// alone, as there is no end to hold it to. An in point past the out point is kept, giving an
// inverted range that NextFrameInRange steps through without wrapping.
StepsFrameRange ClampPlayRange(int32_t in_point, int32_t out_point, int32_t frame_count) {
    StepsFrameRange range;
    range.first = std::max(in_point, 0);
    range.last = out_point;
    if (out_point < 0 || (frame_count > 0 && out_point >= frame_count))
        range.last = frame_count >= 2 ? frame_count - 1 : 0;
    return range;
}

// Shifts the range into the pane's numbering, then cuts it to the media. An offset of -4 with play
// 0 to 20 gives -4 to 16, which 10 frames cut to 0 to 9.
StepsFrameRange PaneFrameRange(int32_t offset, StepsFrameRange play, int32_t count) {
    const int64_t lo = static_cast<int64_t>(offset) + play.first, hi = static_cast<int64_t>(offset) + play.last;
    if (hi < lo || hi < 0 || count - 1 < lo) return {0, std::max(count - 1, 0)};
    return {static_cast<int32_t>(std::max<int64_t>(lo, 0)), static_cast<int32_t>(std::min<int64_t>(hi, count - 1))};
}

// A frame outside the range is not pulled in at once: forward, one before the start steps up
// towards it, while one past the end jumps to the start. Reverse mirrors this.
int32_t NextFrameInRange(int32_t frame, StepsFrameRange range, bool reverse) {
    if (range.last < range.first) return reverse ? frame - 1 : frame + 1;
    if (!reverse) return frame < range.last ? frame + 1 : range.first;
    return range.first < frame ? frame - 1 : range.last;
}

std::array<float, 4> FitAspectInBox(float aspect, const std::array<float, 4>& box) {
    const float w = box[2] - box[0], h = box[3] - box[1];
    // Written as a negated comparison so that a NaN aspect also returns the whole box.
    if (!(aspect > 0.0f) || w <= 0.0f || h <= 0.0f) return box;
    // Full width is tried first, and height decides only if that is too tall. A square picture in
    // a 200 by 100 box would be 200 high, so it becomes 100 by 100 with 50 free on each side.
    float fw = w, fh = w / aspect;
    if (fh > h) {
        fh = h;
        fw = h * aspect;
    }
    const float x = box[0] + (w - fw) * 0.5f, y = box[1] + (h - fh) * 0.5f;
    return {x, y, x + fw, y + fh};
}

bool RowHasCellText(const StepsStack& stack, int32_t row, int32_t column) {
    if (row < 0 || static_cast<std::size_t>(row) >= stack.steps.size() || column < 0) return false;
    const std::vector<StepsStack::Row>& cells = stack.steps[static_cast<std::size_t>(row)].rows;
    return static_cast<std::size_t>(column) < cells.size() && !cells[static_cast<std::size_t>(column)].path.empty();
}

StepComparisonCell StepReferenceCell(const StepsStack& stack, int32_t column) {
    StepComparisonCell cell;
    cell.has_current_row = stack.clock >= 0 && static_cast<std::size_t>(stack.clock) < stack.steps.size();
    // On the reference step itself there is nothing to compare with, yet has_current_row stays
    // true, so the caller can tell this from a stack without a clock step.
    if (!cell.has_current_row || stack.clock == 0 || !RowHasCellText(stack, 0, column)) return cell;
    cell.compare_row = 0;
    cell.path = stack.steps[0].rows[static_cast<std::size_t>(column)].path;
    cell.compared = true;
    return cell;
}
