#pragma once
// The outline of a microphone, struck through when it is muted, for the
// session bar and the people lists.
#include <cstdint>

struct ImDrawList;

// Centred on (x, y), `size` tall; lines of `thickness` in the packed colour.
void DrawMicrophoneIcon(ImDrawList* draw, float x, float y, float size, uint32_t colour, bool struck, float thickness);

// A speech bubble with its tail at the bottom left, for the chat buttons:
// centred on (x, y), `size` tall.
void DrawChatBubbleIcon(ImDrawList* draw, float x, float y, float size, uint32_t colour, float thickness);
