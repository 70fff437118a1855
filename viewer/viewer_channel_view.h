#pragma once
// The channel view of the viewer's two tracks (0 RGBA, 1 R, 2 G, 3 B, 4 A,
// 5 luma). Each track keeps its own; the view lives in the `mask` of that
// track's live grade, which the viewer sends as ChannelMaskA and ChannelMaskB.
// Main thread only.
#include <cstdint>
#include <string_view>

// Track below 0 sets both, 1 sets B, any other sets A.
void SetTrackChannelView(int32_t channel, int32_t track);

// "RGBA" 0, "Red"/"R" 1, "Green"/"G" 2, "Blue"/"B" 3, "Alpha"/"A" 4,
// "Luminance"/"Luma"/"L" 5, compared exactly; -1 for any other text.
int32_t ChannelViewOfText(std::string_view text);
