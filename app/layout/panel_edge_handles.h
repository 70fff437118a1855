#pragma once
// The round handles at the edges of the main window where a panel is
// switched off: "v" under the menu bar for the Review Session strip, ">" at
// the left edge for Media & Session, "<" at the right edge for Inspector &
// Tools. A click brings the panel back. Not in full screen (the panels
// slide in at the edges there) nor in Presentation Mode. Main thread.
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "ui/layout/panel_table.h"
#include "ui/overlay_geometry.h"

struct FullScreenPanels;

inline constexpr float kEdgeHandleRadius = 14.0f;

struct EdgeHandlePlace {
    PanelKind panel = PanelKind::MediaSession;
    const char* glyph = "";
    float x = 0.0f, y = 0.0f;  // the disc's centre
};

// Where the handles of the hidden panels go in the work area (x, y, w, h):
// the top one centred, `kEdgeHandleRadius` below the top; the side ones
// that far inside their edges at mid height.
std::vector<EdgeHandlePlace> EdgeHandlePlaces(float x, float y, float w, float h, bool top_hidden, bool left_hidden,
                                              bool right_hidden);

// Each interface frame after the panels; none while the panels slide (the
// viewer's edge tabs show where they come from then).
void DrawPanelEdgeHandles(FullScreenPanels& panels, bool sliding);

// The discs of the handles drawn lately, on screen; none while none is up.
std::vector<ScreenRect> DrawnEdgeHandleRects();

// "status" › "edge_handles": the handles drawn lately, each
// {"panel", "glyph", "rect"}.
nlohmann::json EdgeHandlesJson();
