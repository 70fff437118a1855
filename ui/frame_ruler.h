#pragma once
// Drawing the timeline's frame ruler and frame markers on a strip. Both only
// draw (and show a marker's tooltip); neither changes playback state.
#include <cstdint>
#include <vector>

#include "playback/timeline/frame_ruler_layout.h"
#include "playback/timeline/strip_markers.h"

struct ImDrawList;
struct ImFont;

struct FrameRulerDraw {
    float strip_left = 0.0f;
    float strip_width = 0.0f;
    float label_row_top = 0.0f;
    float label_row_height = 0.0f;
    float tick_top = 0.0f;
    int32_t first_frame = 0;
    int32_t frame_count = 0;
    float avoid_left = 0.0f;
    float avoid_right = 0.0f;
    float label_right_limit = 0.0f;
    float scale = 1.0f;
};

// Ticks and labels in theme colour 9. `drawn_ticks`, when given, is emptied
// and then receives the frame offset of every tick drawn. Nothing is drawn
// for a frame count of 0 or less or without a font.
// `drawn`, when given, receives the layout that was drawn (no marks when nothing was).
void DrawFrameRuler(ImDrawList* draw_list, ImFont* font, const FrameRulerDraw& ruler, const RulerLabelText& label_text,
                    std::vector<int32_t>* drawn_ticks, FrameRulerLayout* drawn = nullptr);

// Outlined markers in theme colour 9 for the markers whose frame lies in
// [first, first + shown). With `tooltip_allowed`, the label of the first
// marker under the mouse is shown while the window is hovered and the left
// button is up. `boxes`, when given, receives the box of each marker drawn.
// Returns whether a tooltip was shown.
bool DrawFrameMarkersOnStrip(ImDrawList* draw_list, const std::vector<FrameMarker>* markers,
                             const StripMarkersInput& strip, bool tooltip_allowed, std::vector<FrameMarkerBox>* boxes);
