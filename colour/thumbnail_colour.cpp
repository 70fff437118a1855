#include "colour/thumbnail_colour.h"

#include <algorithm>
#include <cmath>

#include "colour/display_conversions_cpu.h"
#include "model/grading_params.h"

void BlackBadPixels(float* rgba, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        float* p = rgba + i * 4;
        if (std::isfinite(p[0]) && std::isfinite(p[1]) && std::isfinite(p[2])) continue;
        p[0] = p[1] = p[2] = 0.0f;
    }
}

uint8_t UnitFloatToByte(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(value * 255.0f));
}

std::vector<uint8_t> ApplyThumbnailColour(std::vector<float> pixels, int32_t width, int32_t height,
                                          const ThumbnailColour& colour) {
    if (width <= 0 || height <= 0) return {};
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels.size() != count * 4) return {};
    float* rgba = pixels.data();
    BlackBadPixels(rgba, count);
    const auto each_pixel = [&](auto convert) {
        for (std::size_t i = 0; i < count; ++i) {
            float* p = rgba + i * 4;
            const RgbF out = convert(RgbF{p[0], p[1], p[2]});
            std::copy(out.begin(), out.end(), p);
        }
    };
    if (!(colour.stages_off & kStageInputSpace)) {
        if (colour.twin && colour.twin->HasInput()) colour.twin->ApplyInput(rgba, count);
        else each_pixel([&](const RgbF& c) { return ToLinearAcescgCpu(c, colour.input_space); });
    }
    if (!(colour.stages_off & kStageDisplayLut)) {
        if (colour.twin) colour.twin->ApplyOutput(rgba, count);
        else each_pixel([&](const RgbF& c) { return FromLinearAcescgCpu(c, colour.display_space); });
    }
    // A conversion can itself make a value that is not a number.
    BlackBadPixels(rgba, count);
    std::vector<uint8_t> bytes(pixels.size());
    for (std::size_t i = 0; i < pixels.size(); ++i) bytes[i] = UnitFloatToByte(pixels[i]);
    return bytes;
}
