#pragma once
// While playing, the stroke textures of the frames about to be shown are
// built ahead, one texture per interface frame at most, so a frame full of
// drawings does not stall the frame that first shows it.
#include <cstdint>
#include <functional>
#include <vector>

#include <imgui.h>

#include "review/annotations/frame_drawings.h"
#include "review/annotations/stroke_geometry.h"
#include "review/annotations/stroke_textures.h"

// The playhead and how it moves on.
struct PlayAheadWalk {
    int32_t current = 0;
    bool reverse = false;
    bool loop = false;       // past the out point comes the in point (before the in point, the out point)
    bool ping_pong = false;  // at either end the direction turns
    int32_t in_point = 0;
    int32_t out_point = -1;  // outside 0..count-1 means the last frame
    int32_t frame_count = 0;
    int32_t steps = 8;
};

// The frames playback reaches next, in order, at most `steps` of them; none
// when the playhead lies outside the in..out range or the range is one frame.
std::vector<int32_t> FramesPlayedAhead(const PlayAheadWalk& walk);

// One track's drawings and where they are drawn.
struct WarmAheadCanvas {
    const DrawingsMap* drawings = nullptr;
    std::function<int32_t(int32_t)> drawing_frame;  // playhead frame -> the track's drawings frame
    PictureMapping mapping;
    ImVec4 clip;  // the draw list's clip in whole pixels
    StrokeTextureCache* textures = nullptr;
    bool* stop = nullptr;  // set once a texture was built in this interface frame
};

// Builds the first missing texture of the frames ahead unless one was built
// in this interface frame already, and counts it as warmed. The textures
// already built for those frames count as used, so they are still there
// when their frame comes. Returns the number of textures built.
uint64_t WarmStrokeTexturesAhead(const PlayAheadWalk& walk, const WarmAheadCanvas& canvas);

// The raster view of the picture on screen, the same for drawing and warming.
StrokeRasterView RasterViewOfMapping(const PictureMapping& mapping);
