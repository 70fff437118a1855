#pragma once
// The curves editor: a tab row picks the master, R, G or B curve; a plot on
// the ACEScct axis shows the picture's histogram, the other curves faintly
// and the active curve with its points; two fields edit the selected point
// and Reset straightens the curve. It edits the curves it is given in place.
// Interface thread only, inside a window.
#include <array>
#include <cstdint>
#include <vector>

#include "colour/scopes/scope_geometry.h"
#include "model/grade_curves.h"

struct ImDrawList;

// One per place the editor is drawn.
struct CurvesEditorState {
    int32_t tab = 0;        // 0 master ("RGB"), 1 R, 2 G, 3 B
    int32_t selected = -1;  // point of the active curve
    int32_t dragged = -1;
    bool had_focus = false;  // an item of the editor was hovered or active last frame
};

struct CurvesEditorContext {
    float scale = 1.0f;
    float width = 394.0f, height = 260.0f;  // of the plot, unscaled
    bool enabled = true;
    bool classic_theme = false;
    // Counts by bin on the ACEScct 0..1 axis: all channels, then R, G, B.
    // Empty or a single bin: no histogram.
    std::array<std::vector<uint32_t>, 4> histogram;
};

struct CurvesEditorResult {
    bool changed = false, reset_pressed = false, hovered = false;
    std::array<ScopeRect, 4> tabs{};
    ScopeRect plot, input, output, reset;
    std::vector<ScopeRect> points;  // one per point of the active curve
};

CurvesEditorResult DrawCurvesEditor(GradeCurves& curves, CurvesEditorState& state, const CurvesEditorContext& context);

void DrawCurvePolyline(ImDrawList* list, const GradeCurve& curve, const ScopeRect& plot, uint32_t colour,
                       float thickness);
// True when clicked.
bool CurveChannelTab(int32_t index, bool active, float width, float height, float scale);
// The theme's red, green or blue for 1 to 3, else its text (or highlight) colour.
uint32_t CurveChannelColour(int32_t index, int alpha, bool highlight);
