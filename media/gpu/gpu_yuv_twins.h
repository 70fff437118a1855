#pragma once
// CPU twins of planes frames: the RGB copy the pixel probes read, made on the
// "qj-yuv-cpu-twin" worker one frame at a time, or at once for a click.
#include <string>

#include "model/frame_data.h"

// The frame's clip path, frame number, layer, scale ("%f") and stamp: a frame
// decoded again is a new picture with a key of its own, even when the pool
// gave it the pixel vector of the one before.
std::string CpuTwinKeyOf(const FrameData& frame);

// The twin of a GYU1 frame: null while the worker makes it (the main loop is
// woken when it is done). With `now` (a click) it is made on the caller's
// thread when not kept. A GPR1 frame's twin comes from GpuProResCpuTwinOf.
// Any other frame comes back unchanged.
FrameDataPtr GpuYuvCpuTwinOf(const FrameDataPtr& frame, bool now);

// The processor's decode of a ProRes packet frame, in its own slot; null
// while it is made, or for a frame that is not a whole packet frame.
FrameDataPtr GpuProResCpuTwinOf(const FrameDataPtr& frame, bool now);
