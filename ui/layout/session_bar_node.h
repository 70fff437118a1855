#pragma once
// How the Review Session bar sits at the top of the main window, for the
// interface snapshot ("session_bar_node"). The interface library in use has
// no dock nodes: the bar has a band of its own, one bar high, so the node
// is that band and it never cuts the bar. Main thread.
#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "ui/layout/factory_layout.h"

struct TopBarDockFit {
    bool docked = false;
    bool due = false;
    bool forced = false;
    float header_px = 0.0f;
    float bar_px = 0.0f;
    float below_px = 0.0f;
    float required_px = 0.0f;
    float node_px = 0.0f;
    float set_px = 0.0f;
    int32_t applied = 0;
    PanelRect bar;    // the top bar
    PanelRect shown;  // the part of it inside the window's clip rectangle
    PanelRect copy;   // its copy-window end button; none until drawn
    bool drawn = false;
};

TopBarDockFit& TopSessionBarNode();

// Called by the bar's drawing each frame with its band and its shown part,
// before its end button is drawn (which then sets `copy`).
void RecordSessionBarNode(const PanelRect& bar, const PanelRect& shown, float bar_height);

nlohmann::json SessionBarNodeSnapshot();

// A rectangle as [x0, y0, x1, y1]; the second form gives null for one
// without width (a button that is not there).
nlohmann::json RectToJson(const PanelRect& rect);
nlohmann::json RectOrNullToJson(const PanelRect& rect);
