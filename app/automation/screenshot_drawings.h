#pragma once
// A frame's drawings laid over a screenshot as the viewer shows them.
#include <vector>

#include "app/automation/screenshot_command.h"
#include "model/stroke.h"

// Composites every stroke that has points (text in the face it names), in
// list order, over the picture (which is already mirrored by the view's flips);
// returns how many were composited.
int CompositeScreenshotDrawings(ScreenshotPicture& picture, const std::vector<Stroke>& strokes, bool flip_h,
                                bool flip_v);
