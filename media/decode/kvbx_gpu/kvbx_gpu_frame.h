#pragma once
// A ".kvbx" picture handed to the graphics card instead of decoded: its
// layer prepared into code-block jobs and laid out as a "KVG1" blob that
// becomes the frame's pixel storage.
#include <cstdint>
#include <string>

#include "model/frame_data.h"

// True when `frame` now holds the blob of `file`'s layer at `layer` (a
// position among its visible layers) for `scale`; false leaves the frame
// alone and the picture for the processor (always so while `clipRecorded`
// is false: the clip's first frame, whose decode records the clip).
bool PackKvbxFrameForGpu(const std::string& file, int32_t layer, float scale, bool loadAlpha, bool clipRecorded,
                         FrameData& frame);
