#pragma once
// The built-in panel arrangement of the main window. The interface library in
// use has no docking, so the arrangement is a set of fixed rectangles computed
// from the main window's work area: a session bar on top, the timeline strip at
// the bottom, the two side columns and the viewer in the centre.
#include <optional>

#include "ui/layout/panel_table.h"

struct PanelRect {
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    bool operator==(const PanelRect&) const = default;
};

struct FactoryLayoutInput {
    PanelRect work_area;                    // the main window's area for panels
    float scale = 1.0f;                     // interface scale; 0 or less counts as 1
    float window_border_size = 0.0f;        // the style's window border
    float frame_height = 0.0f;              // the interface's frame height
    float window_padding_y = 0.0f;          // the style's vertical window padding
    float timeline_wanted_height = 0.0f;    // the timeline's wanted height; 0 or less: none
};

struct FactoryLayout {
    PanelRect top;     // "Review Session"
    PanelRect left;    // "Media & Session", "Session Review", "Chat & Comms" (as tabs)
    PanelRect right;   // "Inspector & Tools"
    PanelRect bottom;  // "Timeline & Version Board", "Contact Sheet 2D"
    PanelRect centre;  // "Viewport"
};

// The timeline strip's share of `height` (the work height below the session
// bar): 0.26 when the height is not positive, otherwise
// max(min(round(200 s), 0.26 H), 0.26 H - frame height - max(padding y - round(6 s), 0)) / H.
float TimelineFraction(float height, float frame_height, float padding_y, float scale);

// The width of each side column: round(min(0.2 W, clamp(0.1834 W, 300 s, 360 s))), 0 when W is not positive.
float SidePanelWidth(float width, float scale);

// The session bar's height: ceil(round(42 s) + the window border when positive).
float TopBarHeight(float scale, float window_border_size);

// The share of a split that the top bar takes of the work height, at most one
// half; 0.05 when either is not positive.
float TopSplitRatio(float top, float height);
// The share a side column takes of the width it splits, at most one half; 0.2
// when either is not positive.
float SplitRatio(float side, float width);

FactoryLayout ComputeFactoryLayout(const FactoryLayoutInput& input);

// The rectangle of a panel in the layout; nothing for a panel the factory
// layout leaves floating ("Console").
std::optional<PanelRect> FactoryPanelRect(const FactoryLayout& layout, PanelKind kind);
