#pragma once
// The CPU's view of a frame that may still be held as a GPU packet, for the
// code that reads pixels on the processor (the A/B difference band).
#include "model/frame_data.h"

#include <cstddef>
#include <cstdint>
#include <functional>

// A frame still holding a planar YUV packet ("GYU1") comes back as a new
// record with its picture converted to 8-bit RGBA (BT.601, BT.709 or BT.2020,
// full or limited range, as its header says). One of the program's own GPU
// pictures ("KVG1") comes back as its CPU twin from the installed source:
// null while the twin is being made, unless `now`, which makes it on the
// calling thread (a worker that may wait on the file's decode; the main
// thread asks without). A ProRes packet frame ("GPR1") is
// decoded on the processor. A frame of BC6H blocks (a ".kvbx" companion kept
// compressed for the card) is decoded to half-float RGBA. A packet with a
// damaged header gives null. Any other frame comes back unchanged.
FrameDataPtr CpuPixelsOfGpuFrame(const FrameDataPtr& frame, bool now = false);

// Where twins of "KVG1" frames come from (their reader lies above this
// floor); installed at start-up, empty removes it. `now` as above.
void SetOwnFormatCpuTwinSource(std::function<FrameDataPtr(const FrameDataPtr&, bool now)> source);
