#pragma once
// A movie frame whose chroma is halved across, widened to one chroma sample a
// column by repeating each sample. libswscale's packed 8-bit RGB output pairs
// halved chroma itself through lookup tables that land up to three codes below
// the colour matrix (black at luma 17, red lowest); its full-chroma output is
// on the matrix. Widening first keeps the column rule the graphics card uses
// (each pair of columns shares one chroma sample) while the full-chroma output
// does the arithmetic, so the processor and the card show the same colours.
#include <cstdint>

struct AVFrame;

// The pixel format with full-width chroma for a three-plane YUV format halved
// across (4:2:0 gives 4:4:0, 4:2:2 gives 4:4:4, same depth and range); -1 for
// any other format.
int WidenedChromaFormat(int format);

// Fills `widened` (an allocated frame, its buffers reused while the format and
// size stay) from `source`; false when the source's format has no widened form
// or the buffers cannot be made.
bool WidenChroma(const AVFrame& source, AVFrame& widened);
