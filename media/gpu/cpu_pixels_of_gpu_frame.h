#pragma once
// The CPU's view of a frame that may still be held as a GPU packet, for the
// code that reads pixels on the processor (the A/B difference band).
#include "model/frame_data.h"

// A frame still holding a planar YUV packet ("GYU1") comes back as a new
// record with its picture converted to 8-bit RGBA (BT.601, BT.709 or BT.2020,
// full or limited range, as its header says). A packet with a damaged header,
// and the packets only a GPU decoder can open (GPU ProRes, the program's own
// GPU pictures), give null. Any other frame comes back unchanged.
FrameDataPtr CpuPixelsOfGpuFrame(const FrameDataPtr& frame);
