#pragma once
// The viewer's edge tabs while the panels auto-hide: a thin pulsing tab with
// an arrow at each edge whose panel is out of sight, so the user learns where
// the panels wait. Main thread.
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct FullScreenPanels;

enum class EdgeTabSide { kLeft, kRight, kBottom, kTop };

struct EdgeTabShape {
    EdgeTabSide side = EdgeTabSide::kLeft;
    float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;  // the tab
    float arrow[6] = {};                               // three points, pointing into the viewer
};

struct EdgeTabsHidden {
    bool left = false, right = false, bottom = false, top = false;
};

// The tabs of the hidden panels on the viewer's rectangle (x0, y0)-(x1, y1).
std::vector<EdgeTabShape> EdgeTabShapes(float x0, float y0, float x1, float y1, const EdgeTabsHidden& hidden);

// How strongly the tabs show at `seconds`: between 0.1 and 0.7.
float EdgeTabPulse(double seconds);

// Inside the viewer window, after the picture's overlays.
void DrawViewportEdgeTabs(int32_t paint_tool, const FullScreenPanels& panels);

// "status" › "viewport" › "edge_tabs": the sides drawn in the last frame.
nlohmann::json EdgeTabsJson();
