/*
 * Lays strokes over a screenshot by widening its bytes to a float canvas, compositing one coverage
 * mask per stroke in list order, and rounding back to bytes once at the end, so rounding does not
 * add up over many strokes.
 */
#include "app/automation/screenshot_drawings.h"

#include <algorithm>
#include <cmath>

#include "review/annotations/stroke_coverage.h"
#include "review/annotations/text_coverage.h"

int CompositeScreenshotDrawings(ScreenshotPicture& picture, const std::vector<Stroke>& strokes, bool flip_h,
                                bool flip_v) {
    const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
    // A picture without pixels or with too short a buffer stays untouched; 1920 by 1080 needs
    // 8294400 bytes.
    if (count == 0 || picture.rgba.size() < count * 4) return 0;
    std::vector<float> canvas(count * 4);
    for (std::size_t i = 0; i < count * 4; ++i) canvas[i] = picture.rgba[i] / 255.0f;
    const PictureMapping mapping{0.0f, 0.0f, static_cast<float>(picture.width), static_cast<float>(picture.height),
                                 flip_h, flip_v};
    const PixelRect whole{0, 0, picture.width, picture.height};
    int composited = 0;
    for (const Stroke& stroke : strokes) {
        if (stroke.points.empty()) continue;
        const CoverageMask mask = stroke.type == kStrokeText ? RasterizeTextCoverage(stroke, mapping, whole)
                                                             : RasterizeStrokeCoverage(stroke, mapping, whole);
        CompositeCoverage(canvas.data(), picture.width, picture.height, mask, stroke.color[0], stroke.color[1],
                          stroke.color[2], std::clamp(stroke.color[3], 0.0f, 1.0f));
        ++composited;
    }
    // Clamped before the cast, since a value past 1 would not fit a byte; 0.5 becomes 127.5 and
    // rounds to 128.
    for (std::size_t i = 0; i < count * 4; ++i)
        picture.rgba[i] = static_cast<uint8_t>(std::lround(std::clamp(canvas[i], 0.0f, 1.0f) * 255.0f));
    return composited;
}
