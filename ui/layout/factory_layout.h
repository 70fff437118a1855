#pragma once
// The sizes of the main window's built-in panel arrangement: the session bar
// on top, the timeline strip's share of the height and the side columns'
// width, and the rectangle record panels are placed by.
#include <optional>

#include "ui/layout/panel_table.h"

struct PanelRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool operator==(const PanelRect&) const = default;
};

// The timeline strip's share of `height` (the work height below the session
// bar): 0.26 when the height is not positive, otherwise
// max(min(round(200 s), 0.26 H), 0.26 H - frame height - max(padding y - round(6 s), 0)) / H.
float TimelineFraction(float height, float frame_height, float padding_y, float scale);

// The width of each side column: round(min(0.2 W, clamp(0.1834 W, 300 s, 360 s))), 0 when W is not positive.
float SidePanelWidth(float width, float scale);

// The session bar's height: ceil(round(42 s) + the window border when positive).
float TopBarHeight(float scale, float window_border_size);
