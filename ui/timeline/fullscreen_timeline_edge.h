#pragma once
// The top edge of the bottom timeline in full screen: there is no split to
// drag, so the edge keeps a height of its own (unscaled, for the run), and a
// drag down past the thumbnails' floor folds the timeline to one line, a drag
// back up past the one line and a margin opens it again. Main thread.
#include <nlohmann/json_fwd.hpp>

struct FullscreenEdgeDrag {
    bool dragging = false;
    float offset = 0.0f;  // drawn height less the height the pointer implies at the press
    float stored = 0.0f;  // unscaled height of the full timeline; 0: none kept yet
};

struct FullscreenEdgeMove {
    float wanted = 0.0f;           // the height the pointer asks for (with the press offset)
    bool one_line = false;         // the level's choice now
    float one_line_height = 0.0f;  // the folded window's
    float thumbs_minimum = 0.0f;   // the full timeline's floor
    float viewport_height = 0.0f;
    float scale = 1.0f;
};

// One dragging frame: the choice after the move (true: one line). A fold
// stays while the pointer asks no more than round(24 s) above the one line,
// and a full timeline folds under the thumbs floor less 0.5; on a switch the
// offset moves so the edge jumps to the new form's height under the pointer.
// While full the kept height follows the pointer, at least the floor, at most
// 0.9 of the viewport.
bool FullscreenEdgeDragStep(FullscreenEdgeDrag& drag, const FullscreenEdgeMove& move);

// The drawn height of the full-screen bottom timeline: the one line while
// the level's choice folds it there, else the kept height times the scale,
// or `fallback` (the split's) while none is kept.
float FullscreenTimelineHeight(float scale, float one_line_height, float fallback);

// The grip across the top of the bottom timeline in full screen, in the
// timeline window: the up-down cursor over it, and a drag by the rules above.
// `drawn_height` is the window's height this frame.
void DragFullscreenTimelineEdge(float drawn_height, float scale);

// {"dragging", "stored" (unscaled; 0 none), "rect" (the grip drawn in the
// last 4 frames, or null)}.
nlohmann::json FullscreenTimelineEdgeJson();
