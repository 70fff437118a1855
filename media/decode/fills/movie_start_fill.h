#pragma once
// The background fills' shared pieces: the frames they make exactly as the
// film thread would (so switching to a filled row shows its pictures at once),
// their decode scale and count.
#include <cstdint>
#include <string>
#include <vector>

#include "model/frame_data.h"
#include "model/frame_id.h"

// Starts the background fill of a movie row that is not on screen (the
// intra fill, which holds only the start of a movie that is not intra-only).
void StartVideoCacheFill(const std::string& path);
// The proxy scale the background fills decode a movie at: its measured one,
// else its tier's.
float VideoFillScaleOf(const std::string& path);
// The frame as the film thread makes it (so the viewer takes it as its own);
// takes `bytes`.
FrameDataPtr VideoFillFrameOf(const FrameID& key, std::vector<uint8_t>& bytes, int32_t width, int32_t height,
                              bool alpha, float scale, uint64_t stamp);
// One more frame put into the cache by a background fill ("video_fill").
void CountVideoFillFrame();

// Frames the fills have put into the cache since start.
uint64_t MovieFillFrames();
