#pragma once
// A small filled badge with a centred text, such as the current-frame label
// above the timeline's playhead.
#include "playback/timeline_panel_layout.h"  // TextButtonSize

struct ImFont;
struct ImVec2;

// (round(2 round(6 s') + text width), height - round(2 s')), the text measured
// in `font` (the current font when null) at `font_size`.
TextButtonSize MeasureTextButton(ImFont* font, float font_size, const char* text, float height, float scale);

// Fills the badge (accent colour, fully rounded) and centres the text on it,
// in the current window's draw list.
void DrawBadgeRect(ImFont* font, float font_size, const ImVec2& position, const ImVec2& size, const char* text);
