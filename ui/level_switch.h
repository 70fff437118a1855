#pragma once
// The two-segment switch between the Essential and Complete interface levels
// that sits in the main menu bar: its layout (invisible buttons at the cursor)
// and its look. The caller changes the level when a segment is clicked.
#include <cstdint>
#include <string>

#include "model/item_rect.h"

struct ImDrawList;
struct ImFont;

struct LevelSwitchInput {
    float scale = 1.0f;   // 0 or less: 1
    float height = 0.0f;  // 0 or less: the frame height
    std::string tooltip;
    float essential_width = 0.0f;  // of the label "Essential", pixels
    float complete_width = 0.0f;   // of the label "Complete", pixels
};

struct LevelSwitchResult {
    int32_t clicked = -1;  // -1 nothing, else the level clicked
    bool hovered[2] = {false, false};
    ItemRect outer;
    ItemRect segments[2];
};

// The switch's whole width for the scale and the two label widths.
float LevelSwitchWidth(float scale, float essential_width, float complete_width);
// Places the two "##level" segments at the cursor and reports a click.
LevelSwitchResult LevelSwitchLayout(const LevelSwitchInput& input);
// Draws the outline, the filled segment of `level` and both labels.
void PaintLevelSwitch(ImDrawList* draw, const LevelSwitchResult& layout, int32_t level, float scale, float text_offset);

// The tooltip over either segment, ending with the toggle's keys.
std::string LevelSwitchTooltip(const std::string& toggle_keys);
