/*
 * Gathers the strokes visible on one frame and paints them into a screenshot's 8-bit pixels.
 * Strokes held over from earlier frames are found through a sorted index, then the frame's own are
 * added. The burn step takes that list, draws on a float copy of the picture and rounds the result
 * back to bytes.
 */
#include "app/review_export/screenshot_drawings.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "export/export_canvas.h"
#include "export/frame_operations.h"

namespace {

// (frame, longest hold of its strokes) for the frames holding over, by frame.
std::vector<std::pair<int32_t, int32_t>> HoldIndexOf(const std::unordered_map<int32_t, FrameAnnotations>& drawings) {
    std::vector<std::pair<int32_t, int32_t>> index;
    for (const auto& [frame, annotations] : drawings) {
        int32_t longest = 1;
        for (const Stroke& stroke : annotations.strokes) longest = std::max(longest, stroke.hold);
        if (longest >= 2) index.emplace_back(frame, longest);
    }
    // The map has no order, and the binary search in CollectHeldStrokes needs ascending frames.
    std::sort(index.begin(), index.end());
    return index;
}

void CollectHeldStrokes(const std::vector<std::pair<int32_t, int32_t>>& index, int32_t frame,
                        const std::unordered_map<int32_t, FrameAnnotations>& drawings, std::vector<Stroke>& out) {
    // Widened to 64 bits so that subtracting from a very low frame cannot overflow.
    const int64_t first_frame = static_cast<int64_t>(frame) - kLongestHeldReach;
    auto entry =
        std::lower_bound(index.begin(), index.end(), first_frame,
                         [](const std::pair<int32_t, int32_t>& item, int64_t value) { return item.first < value; });
    for (; entry != index.end() && entry->first < frame; ++entry) {
        const int64_t past = static_cast<int64_t>(frame) - entry->first;
        // A hold counts the stroke's own frame: drawn on 28 with hold 3 it shows on 28, 29 and 30.
        // At frame 30 `past` is 2, so a hold of 2 has ended.
        if (entry->second <= past) continue;
        const auto found = drawings.find(entry->first);
        if (found == drawings.end()) continue;
        for (const Stroke& stroke : found->second.strokes)
            if (stroke.hold > past) out.push_back(stroke);
    }
}

}  // namespace

std::vector<Stroke> StrokesShownOnFrame(const std::unordered_map<int32_t, FrameAnnotations>& drawings, int32_t frame) {
    std::vector<Stroke> strokes;
    CollectHeldStrokes(HoldIndexOf(drawings), frame, drawings, strokes);
    // The frame's own strokes go last, whatever their hold.
    if (const auto own = drawings.find(frame); own != drawings.end())
        strokes.insert(strokes.end(), own->second.strokes.begin(), own->second.strokes.end());
    return strokes;
}

// Expects a picture already turned, as HandleScreenshotCommand does first. `rgba_float` is left
// unchanged.
int BurnFrameDrawings(ScreenshotPicture& picture, const std::vector<Stroke>& strokes,
                      const PictureOrientation& orientation) {
    if (strokes.empty() || picture.width < 1 || picture.height < 1) return 0;
    const std::size_t bytes = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 4;
    if (picture.rgba.size() < bytes) return 0;
    ExportFrame canvas_frame;
    canvas_frame.width = picture.width;
    canvas_frame.height = picture.height;
    canvas_frame.pixels.resize(bytes);
    for (std::size_t i = 0; i < bytes; ++i) canvas_frame.pixels[i] = picture.rgba[i] / 255.0f;
    ExportCanvas(canvas_frame).DrawStrokes(strokes, orientation);
    // Clamping keeps the cast in byte range; rounding returns untouched pixels to their old value.
    for (std::size_t i = 0; i < bytes; ++i)
        picture.rgba[i] = static_cast<uint8_t>(std::lround(std::clamp(canvas_frame.pixels[i], 0.0f, 1.0f) * 255.0f));
    // Counts the strokes handed over, not those that changed a pixel.
    return static_cast<int>(strokes.size());
}
