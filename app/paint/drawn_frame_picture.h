#pragma once
// A small picture of every frame that has drawings, kept with its row beside
// the timeline's pictures: the drawings can be shown over their frame (and
// saved with the row's thumbnail cache) after the clip has left RAM.
#include <cstdint>

#include <nlohmann/json.hpp>

#include "model/frame_data.h"

class PlaylistManager;
struct ClipFacts;
struct DisplayedFramesState;
struct MainLoopState;

// Keeps a copy of `picture` 160 pixels wide (height by its aspect, at least
// 1) under the row's `layer` and `frame`, replacing an earlier one; a GPU
// picture is turned into CPU pixels first. Nothing new is kept when all rows'
// kept pictures would pass their 512 MiB together. False, keeping nothing,
// for a row out of range or a picture without pixels.
bool KeepDrawnFramePicture(PlaylistManager& playlist, int32_t row, int32_t layer, int32_t frame,
                           const FrameDataPtr& picture);

// Once A's picture is uploaded: keeps the picture of the frame on screen when
// it has drawings and the row holds no picture of it yet.
void KeepShownDrawnFramePicture(const MainLoopState& state, const ClipFacts& facts, const DisplayedFramesState& shown);

// After a drawing gesture's release on the frame A shows: the row's picture
// of it is made again from A's picture.
void KeepPictureOfDrawnFrame(const MainLoopState& state, const ClipFacts& facts, const DisplayedFramesState& shown);

// For "status": how many pictures were kept, and the last one's row, layer,
// frame and size.
nlohmann::json DrawnFramePicturesJson();
