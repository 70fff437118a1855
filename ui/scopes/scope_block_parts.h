#pragma once
// The scopes block's own controls, placed by the colour panel: the fold
// button, the open-in-window button and the height handle on the box's
// bottom edge. Each draws at the cursor and reports what the user did.
#include "colour/scopes/scope_geometry.h"

bool DrawScopesFoldButton(bool folded, float size, float scale, ScopeRect* item);
bool DrawScopesOpenInWindowButton(float size, float scale, ScopeRect* item);
struct ScopesHeightHandle {
    bool dragging = false;
    float new_height = 0.0f;
    bool double_clicked = false, hovered = false, active = false;
    ScopeRect rect;
};
ScopesHeightHandle DrawScopesHeightHandle(float width, float current_height, float& start_height, float scale);
