#pragma once
// The classic Playlist tab's status filter as four radio buttons: All,
// Pending, Not Approved, Approved (filter values 0 to 3).
#include <array>
#include <cstdint>

#include "playback/panels/session_ui_rect.h"

// Draws the radios on one line, wrapping where the next one would pass the
// line's remaining width. `rects`, when given, receives each radio's rect.
// Returns the index clicked this frame, -1 for none.
int32_t DrawStatusFilterRadios(int32_t filter, int32_t shown, int32_t total,
                               std::array<SessionUiRect, 4>* rects = nullptr);
