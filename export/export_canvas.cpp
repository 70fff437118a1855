/*
 * Flattens review strokes into a frame's float pixels by turning each one into a coverage mask and
 * compositing that mask in the stroke's colour. DrawStrokes builds one mapping from the frame size
 * and orientation, then sends text strokes one way and all other shapes another. Text is laid
 * several times to give it a contrasting shadow, and is the only kind that can report failure.
 */
#include "export/export_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "export/frame_operations.h"
#include "review/annotations/stroke_coverage.h"
#include "review/annotations/text_coverage.h"

namespace {

// Written so that NaN fails the comparison and becomes 0; 1.7 becomes 1.
float ClampedOpacity(float opacity) { return opacity > 0.0f ? std::min(opacity, 1.0f) : 0.0f; }

// The eight neighbours a text's shadow is laid at, so it reads on any picture.
constexpr std::array<std::pair<int32_t, int32_t>, 8> kShadowSteps{
    {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}}};

}  // namespace

// A pixel buffer too short for width × height × 4 floats leaves the pointer null, and DrawStrokes
// then draws nothing. Negative sides count as 0 here, as the cast to size_t would otherwise make
// them huge.
ExportCanvas::ExportCanvas(ExportFrame& frame)
    : width_(frame.width),
      height_(frame.height),
      pixels_(frame.pixels.size() >= static_cast<std::size_t>(std::max(frame.width, 0)) *
                                         static_cast<std::size_t>(std::max(frame.height, 0)) * 4
                  ? frame.pixels.data()
                  : nullptr) {}

bool ExportCanvas::DrawStrokes(const std::vector<Stroke>& strokes, const PictureOrientation& orientation) {
    if (width_ < 1 || height_ < 1 || pixels_ == nullptr) return true;
    const PictureMapping mapping{0.0f,
                                 0.0f,
                                 static_cast<float>(width_),
                                 static_cast<float>(height_),
                                 orientation.flip_h,
                                 orientation.flip_v,
                                 QuarterTurns(orientation.rotation)};
    bool all_drawn = true;
    for (const Stroke& stroke : strokes) {
        if (stroke.points.empty()) continue;
        const float opacity = ClampedOpacity(stroke.color[3]);
        if (stroke.type == kStrokeText) {
            // A missing font is remembered but does not stop the loop, so later strokes still land
            // in list order.
            if (!DrawText(stroke, mapping, opacity)) all_drawn = false;
        } else {
            DrawShape(stroke, mapping, opacity);
        }
    }
    return all_drawn;
}

void ExportCanvas::DrawShape(const Stroke& stroke, const PictureMapping& mapping, float opacity) {
    const CoverageMask mask = RasterizeStrokeCoverage(stroke, mapping, PixelRect{0, 0, width_, height_});
    CompositeCoverage(pixels_, width_, height_, mask, stroke.color[0], stroke.color[1], stroke.color[2], opacity);
}

bool ExportCanvas::DrawText(const Stroke& stroke, const PictureMapping& mapping, float opacity) {
    if (stroke.text.empty()) return true;
    if (TextStrokeFontFile(stroke).empty()) return false;
    const float line = 3.0f * StrokeWidthPixels(stroke.size, mapping.w, mapping.h);
    // The shadow offset grows with the line size and is at least one pixel: a line of 40 gives
    // 2.5, rounded to 3, while a line of 4 gives 0.25, raised to 1.
    const int32_t step = std::max(1, static_cast<int32_t>(std::lround(line / 16.0f)));
    // Rendered once with room for the shadow's offsets, then laid nine times.
    CoverageMask mask = RasterizeTextCoverage(stroke, mapping, PixelRect{-step, -step, width_ + step, height_ + step});
    if (mask.Empty()) return true;
    const float luma = 0.2126f * stroke.color[0] + 0.7152f * stroke.color[1] + 0.0722f * stroke.color[2];
    // Light text gets a black shadow and dark text a white one: pure yellow has a luma of about
    // 0.93, so its shade is 0.
    const float shade = luma > 0.45f ? 0.0f : 1.0f;
    // The unshifted position is kept because the loop moves the one mask around it.
    const int32_t x = mask.x, y = mask.y;
    for (const auto& [dx, dy] : kShadowSteps) {
        mask.x = x + dx * step;
        mask.y = y + dy * step;
        CompositeCoverage(pixels_, width_, height_, mask, shade, shade, shade, 0.8f * opacity);
    }
    mask.x = x;
    mask.y = y;
    // The text itself goes last, at its own position, so it covers the shadow.
    CompositeCoverage(pixels_, width_, height_, mask, stroke.color[0], stroke.color[1], stroke.color[2], opacity);
    return true;
}
