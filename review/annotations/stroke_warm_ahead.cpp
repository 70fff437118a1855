/*
 * Walks the frames playback will reach next and has the textures of their strokes ready before
 * they are shown. FramesPlayedAhead gives the order, so the nearest missing texture is built
 * first. The build counter is read again for each stroke, which turns the rest of the walk from
 * building to keeping once one texture is made.
 */
#include "review/annotations/stroke_warm_ahead.h"

#include <algorithm>

namespace {

// Strokes without points, text and strokes with no opacity are passed over, so they don't use up
// the frame's one build.
bool WarmsTexture(const Stroke& stroke) {
    return !stroke.points.empty() && stroke.type != kStrokeText && std::min(stroke.color[3], 1.0f) > 0.0f;
}

}  // namespace

std::vector<int32_t> FramesPlayedAhead(const PlayAheadWalk& walk) {
    std::vector<int32_t> frames;
    if (walk.frame_count <= 0 || walk.steps <= 0) return frames;
    const int32_t out =
        walk.out_point < 0 || walk.out_point >= walk.frame_count ? walk.frame_count - 1 : walk.out_point;
    // Limiting the in point to 0..out keeps the range in order.
    const int32_t in = std::min(std::max(walk.in_point, 0), out);
    if (walk.current < in || walk.current > out || in == out) return frames;
    int32_t step = walk.reverse ? -1 : 1;
    int32_t frame = walk.current;
    for (int32_t i = 0; i < walk.steps; ++i) {
        int32_t next = frame + step;
        if (next < in || next > out) {
            // Ping-pong wins when both modes are set. The end frame is not repeated: from 2 in the
            // range 0..3, four steps give 3, 2, 1, 0, while looping gives 3, 0, 1, 2.
            if (walk.ping_pong) {
                step = -step;
                next = frame + step;
            } else if (walk.loop) {
                next = next > out ? in : out;
            } else {
                break;
            }
        }
        frames.push_back(next);
        frame = next;
    }
    return frames;
}

StrokeRasterView RasterViewOfMapping(const PictureMapping& mapping) {
    return {ImVec2(mapping.x, mapping.y), ImVec2(mapping.w, mapping.h), mapping.flip_x, mapping.flip_y,
            mapping.rotation};
}

uint64_t WarmStrokeTexturesAhead(const PlayAheadWalk& walk, const WarmAheadCanvas& canvas) {
    if (!canvas.drawings || !canvas.textures || canvas.drawings->empty()) return 0;
    StrokeTextureCache& textures = *canvas.textures;
    const StrokeRasterView view = RasterViewOfMapping(canvas.mapping);
    uint64_t warmed = 0;
    for (const int32_t next : FramesPlayedAhead(walk)) {
        auto found = canvas.drawings->find(canvas.drawing_frame ? canvas.drawing_frame(next) : next);
        if (found == canvas.drawings->end()) continue;
        for (const Stroke& stroke : found->second.strokes) {
            if (!WarmsTexture(stroke)) continue;
            // Past the one texture of this frame the walk only keeps what the
            // frames ahead have: the cache frees what goes unasked for two
            // frames, and these are shown within the next few.
            if (textures.built_this_frame() > 0) {
                if (canvas.stop) *canvas.stop = true;
                textures.KeepIfKept(stroke, view, canvas.clip);
                continue;
            }
            // A lookup may build nothing, so the change in the counter is what is added.
            const uint64_t before = textures.built();
            textures.RasterFor(stroke, view, canvas.clip);
            warmed += textures.built() - before;
        }
    }
    textures.CountWarmed(warmed);
    return warmed;
}
