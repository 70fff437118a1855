#pragma once
// Which frames a storyboard samples from a clip and how a slice is labelled.
#include <array>
#include <cstdint>
#include <string>

// At least two slices: the first and the last frame.
int32_t StoryboardSliceCount(int32_t slices_per_clip);

// Slice m of n over a clip of `frames` frames: evenly spread from the first
// frame to the last (truncated), kept within [0, frames - 1]; 0 for a clip
// shorter than two frames.
int32_t StoryboardSliceFrame(int32_t m, int32_t n, int32_t frames);

// "F: 1101 (04:04)" for the frame shown as 1101, 100 frames into its clip at
// 24 fps: the number the player shows, then the time into the clip in whole
// seconds and frames, the rate rounded and at least 1.
std::string StoryboardSliceTimeLabel(int32_t shown_number, int32_t frame, double fps);

// "In (Head)  F:1001", "Mid  F:1050", "Out (Tail)  F:1100" for the unfolded
// rows, with the numbers the player shows.
std::string StoryboardSlicePlaceLabel(int32_t m, int32_t n, int32_t shown_number);

// Of two inks, the one that reads better on a title panel
// drawn (with its alpha) over the canvas: the higher luminance contrast, the first on a tie.
using StoryboardRgba = std::array<float, 4>;
const StoryboardRgba& StoryboardPanelInk(const StoryboardRgba& panel, const StoryboardRgba& canvas,
                                         const StoryboardRgba& ink_a, const StoryboardRgba& ink_b);
