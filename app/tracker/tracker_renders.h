#pragma once
// The pictures a tracker note carries for its drawn frames: one frame of the
// row's media with the row's grade, its own drawings burnt in, written as a
// PNG by the export engine.
#include <cstdint>
#include <string>

#include "model/playlist_item.h"
#include "tracker/publish_renders.h"

// Made on the main thread (it reads the playlist); the function runs on the tracker worker.
TrackerRender MakeTrackerFrameRender(const PlaylistItem& item, int32_t clip_index, int32_t frame,
                                     const std::string& folder, int32_t row_index);
