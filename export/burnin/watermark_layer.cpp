/*
 * Places a watermark text on a frame, renders it to coverage masks and blends those into the
 * pixels. The anchors give one box or a staggered tiling, and each box becomes a stamp with one
 * mask for the text and one for its shadow, cut to the frame. Compositing can then repeat for many
 * frames without touching a font, provided they have the layer's size.
 */
#include "export/burnin/watermark_layer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "export/burnin/burn_in_fonts.h"
#include "export/burnin/burn_in_canvas.h"

std::vector<WatermarkBox> WatermarkAnchors(int32_t width, int32_t height, float text_width, float pixel_size,
                                           int32_t position) {
    std::vector<WatermarkBox> boxes;
    // Written as negated comparisons so that NaN is rejected too; a pixel size above zero is also
    // what makes the row loop below end.
    if (width <= 0 || height <= 0 || !(text_width > 0) || !(pixel_size > 0)) return boxes;
    const float e = std::round(pixel_size);
    // Positions 0 to 8 are a three by three grid read row by row; any other number tiles the
    // frame. For a 1920 × 1080 frame, text 300 wide, size 32.4 and position 8, the margin is 32
    // and the box starts at x 1588, y 1016.
    if (position >= 0 && position <= 8) {
        const float margin = std::max(e, 4.0f);
        const int column = position % 3, row = position / 3;
        const float x = column == 0 ? margin : column == 1 ? (width - text_width) / 2.0f : width - margin - text_width;
        const float y = row == 0 ? margin : row == 1 ? (height - pixel_size) / 2.0f : height - margin - pixel_size;
        boxes.push_back({std::round(x), std::round(y), text_width, pixel_size});
        return boxes;
    }
    const float pitch = 2.0f * pixel_size + text_width;
    for (int row = 0;; ++row) {
        const float y = row == 0 ? e : std::round(3.0f * pixel_size * row + pixel_size);
        if (y >= height) break;
        // Odd rows start half a pitch further left. With the same numbers the pitch is 364.8 and
        // such a row starts at 32 − 182 = −150; that box still shows 150 pixels and is kept, while
        // one wholly left of the frame is not.
        for (float x = row % 2 == 1 ? e - std::round(pitch / 2.0f) : e; x < width; x += pitch)
            if (x + text_width > 0) boxes.push_back({std::round(x), y, text_width, pixel_size});
    }
    return boxes;
}

bool RenderExportWatermarkLayer(const std::string& text, const ExportWatermark& mark, int32_t width, int32_t height,
                                BurnInFontStore& fonts, ExportWatermarkLayer& layer) {
    layer = ExportWatermarkLayer{};
    layer.width = width;
    layer.height = height;
    layer.text = text;
    // An empty text counts as success with no stamps, and needs no font.
    if (width < 1 || height < 1 || text.empty()) return true;
    const std::shared_ptr<BurnInFont> font = fonts.Get(0, false, false);
    if (!font) return false;
    // Size is a percentage of the frame height: 3 on 1080 rows gives 32.4 pixels. The text never
    // gets smaller than 6 pixels.
    const float percent = std::isfinite(mark.size) ? std::clamp(mark.size, 1.0f, 20.0f) : 3.0f;
    layer.pixel_size = std::max(height * percent / 100.0f, 6.0f);
    layer.text_width = font->MeasureText(text, layer.pixel_size);
    layer.anchors = WatermarkAnchors(width, height, layer.text_width, layer.pixel_size, mark.position);
    // The shadow's shift to the right and down, at least one pixel.
    const float l = std::max(layer.pixel_size / 24.0f, 1.0f);
    // Room around the box for the shadow and for ink that reaches past the measured text. At 32.4
    // pixels this is 4 + 2 + 2 = 8.
    const float m = std::ceil(0.12f * layer.pixel_size) + std::ceil(l) + 2.0f;
    for (const WatermarkBox& box : layer.anchors) {
        WatermarkStamp stamp;
        // Cutting the stamp to the frame here is what lets the compositing loop index pixels
        // without bounds checks.
        stamp.x0 = std::max(0, static_cast<int32_t>(std::floor(box.x - m)));
        stamp.y0 = std::max(0, static_cast<int32_t>(std::floor(box.y - m)));
        const int32_t x1 = std::min(width, static_cast<int32_t>(std::ceil(box.x + box.width + m)));
        const int32_t y1 = std::min(height, static_cast<int32_t>(std::ceil(box.y + box.height + m)));
        stamp.width = x1 - stamp.x0;
        stamp.height = y1 - stamp.y0;
        if (stamp.width <= 0 || stamp.height <= 0) continue;
        std::vector<float> pixels(static_cast<std::size_t>(stamp.width) * stamp.height * 4, 0.0f);
        BurnInCanvas canvas{stamp.width, stamp.height, pixels.data()};
        // Draws white text into the cleared scratch pixels and keeps only alpha, which has
        // gathered the coverage from zero. Subtracting the stamp's corner turns frame positions
        // into stamp positions; they are negative when the box begins outside the frame, and the
        // canvas clips.
        auto alpha_of = [&](float shift) {
            std::fill(pixels.begin(), pixels.end(), 0.0f);
            canvas.DrawText(*font, box.x - stamp.x0 + shift, box.y - stamp.y0 + shift, text, layer.pixel_size,
                            {1.0f, 1.0f, 1.0f, 1.0f}, 0);
            std::vector<float> mask(static_cast<std::size_t>(stamp.width) * stamp.height);
            for (std::size_t i = 0; i < mask.size(); ++i) mask[i] = pixels[i * 4 + 3];
            return mask;
        };
        stamp.text = alpha_of(0.0f);
        stamp.shadow = alpha_of(l);
        layer.stamps.push_back(std::move(stamp));
    }
    return true;
}

void CompositeWatermarkLayer(float* pixels, int32_t width, int32_t height, const ExportWatermarkLayer& layer,
                             int32_t opacity) {
    // The stamps are valid only for the layer's own frame size, so any other size leaves the
    // pixels unchanged.
    if (pixels == nullptr || width != layer.width || height != layer.height) return;
    const float t = std::clamp(opacity, 10, 100) / 100.0f;
    for (const WatermarkStamp& stamp : layer.stamps)
        for (int32_t j = 0; j < stamp.height; ++j)
            for (int32_t i = 0; i < stamp.width; ++i) {
                const std::size_t k = static_cast<std::size_t>(j) * stamp.width + i;
                float* p = pixels + (static_cast<std::size_t>(stamp.y0 + j) * width + stamp.x0 + i) * 4;
                // The shadow goes first so that the text covers it. At opacity 50 and full
                // coverage in both masks, dark is 0.3 and light 0.5: a value of 1.0 falls to 0.7,
                // then rises to 0.85, and an alpha of 0 becomes 0.3, then 0.65.
                const float dark = std::min(stamp.shadow[k], 1.0f) * t * 0.6f;
                for (int c = 0; c < 3; ++c) p[c] *= 1.0f - dark;
                p[3] += (1.0f - p[3]) * dark;
                const float light = std::min(stamp.text[k], 1.0f) * t;
                for (int c = 0; c < 3; ++c) p[c] = p[c] * (1.0f - light) + light;
                p[3] += (1.0f - p[3]) * light;
            }
}
