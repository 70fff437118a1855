#pragma once
// A frame's drawings burnt into a screenshot as the viewer shows them: the
// strokes held over from earlier frames under the frame's own, drawn by the
// export canvas so a screenshot and an exported frame look alike.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "app/review_export/screenshot_command.h"
#include "model/frame_annotations.h"
#include "model/stroke.h"

// A hold reaches at most this many frames past the frame it was drawn on.
inline constexpr int32_t kLongestHeldReach = 998;

// The strokes shown on `frame`: first those of earlier frames whose hold
// still covers it (in frame order), then the frame's own in stored order.
std::vector<Stroke> StrokesShownOnFrame(const std::unordered_map<int32_t, FrameAnnotations>& drawings, int32_t frame);

// Draws the strokes over the picture (already turned and mirrored by
// `orientation`, which the drawings follow); the number drawn, 0 when the picture is empty
// or shorter than its size says (it is then left as it is).
int BurnFrameDrawings(ScreenshotPicture& picture, const std::vector<Stroke>& strokes,
                      const PictureOrientation& orientation);
