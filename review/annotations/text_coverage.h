#pragma once
// A text drawing rendered on the processor into a coverage mask, in the face
// the drawing names (the interface's face when that one is missing), laid out
// as the viewer lays it out: the anchor is the top-left of the first line.
#include <string>

#include "review/annotations/stroke_coverage.h"

// The face file of a text drawing's family and style; "" when none is found.
std::string TextStrokeFontFile(const Stroke& stroke);

// Empty for a stroke that is not text, has no text or no face file.
CoverageMask RasterizeTextCoverage(const Stroke& stroke, const PictureMapping& mapping, const PixelRect& clip);
