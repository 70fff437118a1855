#pragma once
// The picture's histogram as translucent bars behind a grade control (the
// Levels band, the curves plot). Interface thread only.
#include <cstdint>
#include <vector>

#include "colour/scopes/scope_geometry.h"

struct ImDrawList;

// One equal column per bin across `box`, each rising from the bottom by its
// share of the scale maximum (at most the box's height less `headroom`);
// empty bins draw nothing. The count that fills the height is the largest bin
// but the first and the last (a spike of pure black or white would flatten
// the rest), or the largest of all when there are fewer than three bins or the
// inner ones are empty.
void DrawGradeHistogram(ImDrawList* list, const ScopeRect& box, const std::vector<uint32_t>& bins, uint32_t colour,
                        float headroom);
void DrawGradeHistogram(ImDrawList* list, const ScopeRect& box, const std::vector<float>& bins, uint32_t colour,
                        float headroom);
