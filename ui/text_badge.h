#pragma once
// A small filled badge with a centred text, such as the current-frame label
// above the timeline's playhead.
#include "playback/timeline/timeline_panel_layout.h"  // TextButtonSize

struct ImDrawList;
struct ImFont;
struct ImVec2;

// The badge's size comes from MeasureTextButtonSize (playback/timeline/timeline_panel_layout.h).

// Fills the badge (accent colour, fully rounded) and centres the text on it,
// in the current window's draw list: the timeline's current-frame label.
void DrawBadgeRect(ImFont* font, float font_size, const ImVec2& position, const ImVec2& size, const char* text);

// The kit's badge: pos..pos + size filled in the badge colour (rounding
// round(4 s1)), the text in the badge text colour round(6 s1) in from the left
// and centred vertically on a whole pixel. Returns where the text went.
ImVec2 DrawBadgeRect(ImDrawList* draw_list, ImFont* font, float font_size, const ImVec2& position, const ImVec2& size,
                     const char* text, float scale);
