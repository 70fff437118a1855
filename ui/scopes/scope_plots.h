#pragma once
// Draws one scope of held results into a rectangle of the current window's
// draw list: background, graticule, density runs, targets and clip marks, or
// "No picture". Density plots are runs of translucent rectangles on a
// logarithmic scale of the counts, within a budget of rectangles.
#include <cstdint>

#include "colour/scopes/scope_geometry.h"

struct ImDrawList;
struct ImFont;

// Colour roles of the plots, each a slot of the theme palette.
enum ScopeColourRole : int32_t {
    kScopeBg,
    kScopeGrid,
    kScopeGridMajor,
    kScopeTrace,
    kScopeVectorTrace,
    kScopeLuma,
    kScopeSkinLine,
    kScopeClipWarn,
    kScopeLabel,
    kScopeChannelR,
    kScopeChannelG,
    kScopeChannelB,
    kScopeTargetMagenta,
    kScopeTargetCyan,
    kScopeTargetYellow,
    kScopeRoleCount
};
// The packed colour of a role, its alpha multiplied by `alpha_factor`.
uint32_t ScopeColour(ScopeColourRole role, float alpha_factor = 1.0f);

struct ScopesViewParams {
    float scale = 1.0f;
    ImFont* label_font = nullptr;
    ImFont* footer_font = nullptr;
    int32_t kind = kScopeHistogram;
    const ScopeResults* results = nullptr;
    bool classic = false;
    float width = 0.0f, height = 0.0f;
    float gain = 1.0f;
    bool show_chooser = true, show_footer = true;
    int32_t rectangle_budget = 12000;
};

struct ScopePlotDrawn {
    int32_t rectangles = 0;
    bool placeholder = false;
    bool truncated = false;
};

ScopePlotDrawn DrawScopePlot(ImDrawList* list, const ScopeRect& plot, const ScopeResults* results, int32_t kind,
                             const ScopesViewParams& params, float rounding);
int32_t DrawScopeDensity(ImDrawList* list, const ScopeRect& rect, const ScopeGrid& grid, uint32_t colour, float gain,
                         int32_t budget, bool& truncated);

// The opacity level (0..16) of a cell count in a grid whose largest count is max.
int32_t ScopeDensityLevel(uint32_t count, uint32_t max, float gain);
