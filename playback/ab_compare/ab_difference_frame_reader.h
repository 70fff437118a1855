#pragma once
// The difference band's frame reader over the RAM cache: a frame is taken
// only when the cache holds it decoded, with pixels and not as a failure
// placeholder; a frame still held as a GPU packet is read through its CPU
// twin, made on the calling worker when it must be (the program's own GPU
// pictures are decoded again from their file for it). Called off the main
// thread only.
#include <cstdint>
#include <string>

#include "playback/ab_compare/ab_difference_frame.h"

class RAMCache;

// An empty frame without a cache, once the program is shutting down, or when
// the frame (key normalised as a FrameID) is not usable from RAM.
TcFrameRead ReadBandFrame(const RAMCache* cache, const std::string& key, int32_t frame, int32_t layer);
