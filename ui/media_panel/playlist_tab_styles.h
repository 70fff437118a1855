#pragma once
// Style helpers of the Playlist tab: the search field's look, the accented
// "Open & Play" button and the wordmark measured with the panel's fonts.
#include "ui/toolkit/brand_lockup.h"

#include <imgui.h>

// Pushes the search field's frame padding, rounding and border (3 style
// values) and its background, border and hidden-hint colours (3 colours).
// The search decoration pops them; this interface library marks an item
// overlappable only once it is drawn, so the decoration does that too.
void PushSearchFieldStyle(float scale);

// The accent colours of "Open & Play"; returns how many colours were pushed
// (0 on the classic theme, else 5), which the caller pops.
int PushOpenPlayButtonStyle();

// The wordmark measured with the pair's faces, a missing face standing in
// for the current font.
BrandLockupLayout MeasureBrandLockupWithFonts(ImVec2 centre, float height, BrandLockupFonts fonts,
                                              float max_width = 0.0f);
