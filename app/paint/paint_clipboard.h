#pragma once
// The drawings' clipboard: Copy takes the frame's selected drawings (all of
// them when none is selected), Paste adds them to the frame on screen as this
// seat's own, selected when the select tool is in hand.
#include <cstdint>
#include <vector>

#include "model/stroke.h"
#include "review/annotations/frame_drawings.h"

class ShownDrawings;
struct PaintToolParts;

// The copied drawings.
std::vector<Stroke>& DrawingsClipboard();
// The interface frames of the last copy and paste of drawings; -1 for none.
struct ClipboardFrames {
    int32_t copied = -1;
    int32_t pasted = -1;
};
ClipboardFrames& DrawingsClipboardFrames();
// The selected drawings when there are any on this frame, else all of them.
void CopyDrawings(const DrawingsMap& map, int32_t frame);
// The clipboard's drawings added to `frame` of the drawings shown, in one step of history.
void PasteDrawings(const PaintToolParts& parts, const ShownDrawings& shown, int32_t frame);
