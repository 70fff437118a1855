#pragma once
// Small pure helpers that turn state into what the viewer, the compare
// labels, the timeline, the notes and the keymap window display: frame
// numbers, channel and label texts, tooltips and distances for hit tests.
#include <cstdint>
#include <string>
#include <vector>

#include "playlist/row_frame_numbering.h"

struct AbCompareState;

// ---- Frame numbers ---------------------------------------------------------------------

// The row's first frame number plus the index, saturated to the int32 range.
int32_t DisplayFrameNumber(const RowFrameNumbering& numbering, int32_t index);

// ---- Channels and compare ------------------------------------------------------------

// Channel choices of the viewer: 0 all, 1 red, 2 green, 3 blue, 4 alpha, 5 luminance.
// "RGBA", "R", "G", "B", "A" or "L"; any other value reads as "RGBA".
const char* ChannelShortName(int32_t channel);
// Empty when both tracks show the same channels, else "A: R | B: L".
std::string AbChannelLabel(int32_t channel_a, int32_t channel_b);
// The command whose shortcut the difference button shows: 73 (back to the
// plain wipe) while the plain difference shows, else 95 (the difference).
int32_t DifferenceToggleCommand(const AbCompareState& state);

// ---- Geometry --------------------------------------------------------------------------

struct PlanePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// The distance from p to the segment a-b (to a when the segment has no length).
float PointSegmentDistance(PlanePoint p, PlanePoint a, PlanePoint b);

// ---- Texts -----------------------------------------------------------------------------

// The tooltip of the view LUT switch; one more line when no LUT is loaded.
std::string LutSwitchTooltip(bool lut_loaded);

// ---- Keyboard --------------------------------------------------------------------------

// ---- Interface queries (need the interface toolkit) -----------------------------------

// True while a modal popup of the interface is open. Main thread, with a context.
bool IsModalPopupOpen();
