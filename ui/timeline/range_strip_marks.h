#pragma once
// The range strip's frame marks: the runs where A and B differ (while the
// difference view is on) as magenta blocks along the strip's foot, and the
// frames with drawings as thin bars with a tooltip naming the keys that jump
// between them. Main thread.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct ImDrawList;

struct StripMarksPlace {
    float left = 0.0f, width = 0.0f, top = 0.0f, bottom = 0.0f;
    int64_t count = 0;  // frames along the strip
    float scale = 1.0f;
};

// Each inclusive run [first, last] at least max(round(s), 1) wide, inside
// the strip; returns how many were drawn.
int32_t DrawAbDifferenceMarks(ImDrawList* draw, const std::vector<std::array<int32_t, 2>>& runs,
                              const StripMarksPlace& place);

// One paint-over mark: x - 1 to x + 1 between the two heights.
void DrawPaintOverMark(ImDrawList* draw, float x, float y0, float y1);

// "Paint-over Frame: <index>\nShortcut: <keys> to navigate notes & brackets".
std::string PaintOverMarkTooltip(int32_t frame, const std::string& keys);

struct PaintOverMarks {
    std::vector<float> xs;
    bool tooltip_shown = false;
};
// Marks every frame of `frames` inside the strip, 4 px in from its top and
// bottom; unless `tooltip_taken`, a mark within 3 px of the pointer shows
// its tooltip.
PaintOverMarks DrawPaintOverMarks(ImDrawList* draw, const std::vector<int32_t>& frames, const StripMarksPlace& place,
                                  const std::string& keys, bool tooltip_taken);
