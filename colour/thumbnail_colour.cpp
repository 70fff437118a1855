/*
 * Grades float RGBA pixels in place and packs them into bytes. ApplyThumbnailColour checks the
 * sizes, has GradePixelsAsViewer run the colour stages, then applies channel view and alpha
 * handling pixel by pixel before rounding. Within the stages the order is fixed: repair and limit
 * samples, convert to linear, grade and CDL, convert for display, repair again. An OpenColorIO
 * twin takes the place of the built-in conversions where it has a stage for them.
 */
#include "colour/thumbnail_colour.h"

#include <algorithm>
#include <cmath>

#include "colour/grade_cpu.h"
#include "colour/srgb_transfer_table.h"

namespace {

void SanitizePixels(float* rgba, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) SanitizeVec3(rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]);
}

// Each colour sample held as the viewer's program holds it, so that the grade
// meets what the screen shows, not values that overflow its arithmetic.
void HoldSamples(float* rgba, std::size_t pixels, float hold) {
    // Runs after SanitizePixels, because std::clamp lets NaN through and would turn an infinity
    // into `hold` instead of white. Alpha is not limited.
    for (std::size_t i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c) rgba[i * 4 + c] = std::clamp(rgba[i * 4 + c], -hold, hold);
}

// Stage numbers are bit positions in `stages_off`, so the display stage is bit 9, value 512.
constexpr int kInputStage = 0;
constexpr int kFirstGradingStage = 1;
constexpr int kLastGradingStage = 8;
constexpr int kDisplayStage = 9;

// A set bit switches the stage off; a mask of 0 runs them all.
bool StageOn(const GradingParams& grade, int stage) { return (grade.stages_off & (1 << stage)) == 0; }

template <typename Convert>
void EachPixel(float* rgba, std::size_t count, Convert convert) {
    for (std::size_t i = 0; i < count; ++i) {
        float* p = rgba + i * 4;
        const GradeRgb out = convert(GradeRgb{p[0], p[1], p[2]});
        // Only the three colours are written back, so alpha passes through the stages unchanged.
        std::copy(out.begin(), out.end(), p);
    }
}

GradeRgb EachChannelFromTable(const GradeRgb& v, float (*transfer)(float)) {
    return {transfer(v[0]), transfer(v[1]), transfer(v[2])};
}

// The built-in conversions, with the sRGB curves read from tables: the result
// ends as bytes, where the tables' error never shows.
GradeRgb ToLinearForBytes(const GradeRgb& c, int32_t input_space) {
    if (input_space == kInputSrgb)
        return MultiplyRows(grade_constants::kSrgbToAp1, EachChannelFromTable(c, SrgbDecodeFromTable));
    return ToLinearAcescgCpu(c, input_space);
}

GradeRgb FromLinearForBytes(const GradeRgb& c, int32_t display_space) {
    if (display_space == kDisplaySrgb)
        return EachChannelFromTable(MultiplyRows(grade_constants::kAp1ToSrgb, c), SrgbEncodeFromTable);
    if (display_space == kDisplayP3)
        return EachChannelFromTable(MultiplyRows(grade_constants::kAp1ToDciP3, c), SrgbEncodeFromTable);
    return FromLinearAcescgCpu(c, display_space);
}

}  // namespace

void SanitizeVec3(float& r, float& g, float& b) {
    // One bad channel replaces the whole pixel. NaN is tested first, so (inf, 0.2, NaN) ends
    // black, not white; negative infinity gives white too.
    if (std::isnan(r) || std::isnan(g) || std::isnan(b)) r = g = b = 0.0f;
    if (std::isinf(r) || std::isinf(g) || std::isinf(b)) r = g = b = 1.0f;
}

ThumbnailColour StoredPictureColour() {
    ThumbnailColour colour;
    // With no twin, CDL or LUT set, only the grading step between the two conversions still runs,
    // on the default parameters.
    colour.grade.stages_off = kStageInputSpace | kStageDisplayLut;
    colour.flatten_alpha = false;
    return colour;
}

uint8_t UnitFloatToByte(float value) {
    // Written as a negation so that NaN also gives 0 and never reaches lround. Halves round up:
    // 0.5 becomes 127.5 and then 128.
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<uint8_t>(std::lround(value * 255.0f));
}

void GradePixelsAsViewer(float* rgba, std::size_t count, const ThumbnailColour& colour, bool byte_curves) {
    const GradingParams& grade = colour.grade;
    SanitizePixels(rgba, count);
    HoldSamples(rgba, count, StageSampleHold(grade));
    if (StageOn(grade, kInputStage)) {
        // A twin may lack an input stage; the built-in conversion then fills in, while its output
        // stage is used regardless.
        if (colour.twin && colour.twin->HasInput()) colour.twin->ApplyInput(rgba, count);
        else if (byte_curves)
            EachPixel(rgba, count, [&](const GradeRgb& c) { return ToLinearForBytes(c, grade.input_space); });
        else
            EachPixel(rgba, count, [&](const GradeRgb& c) { return ToLinearAcescgCpu(c, grade.input_space); });
    }
    EachPixel(rgba, count, [&](const GradeRgb& c) {
        const GradeRgb graded = ApplyColorGradingToPixel(c, grade, kFirstGradingStage, kLastGradingStage);
        // The CDL follows the grading stages inside the same pass and has no bit in `stages_off`,
        // so it applies even when those stages are off.
        if (!colour.cdl) return graded;
        return colour.fast_cdl ? ApplyCdlInAcesCctFast(graded, *colour.cdl) : ApplyCdlInAcesCct(graded, *colour.cdl);
    });
    // Switching this stage off skips the view LUT along with the conversion.
    if (StageOn(grade, kDisplayStage)) {
        if (colour.twin) {
            colour.twin->ApplyOutput(rgba, count);
        } else {
            if (byte_curves)
                EachPixel(rgba, count, [&](const GradeRgb& c) { return FromLinearForBytes(c, grade.display_space); });
            else
                EachPixel(rgba, count, [&](const GradeRgb& c) { return FromLinearAcescgCpu(c, grade.display_space); });
            if (colour.view_lut) ApplyCubeLut(*colour.view_lut, rgba, count);
        }
    }
    // A conversion can itself make a value that is not a number.
    SanitizePixels(rgba, count);
}

namespace {

// A fully transparent pixel keeps no colour.
void StraightenColours(std::array<float, 4>& rgba) {
    // Red 0.25 at alpha 0.5 becomes 0.5. Alpha of 1 or more needs no division, and a NaN alpha
    // fails both tests and clears the colours.
    const float alpha = rgba[3];
    if (alpha >= 1.0f) return;
    for (int c = 0; c < 3; ++c) rgba[c] = alpha > 0.0f ? rgba[c] / alpha : 0.0f;
}

}  // namespace

std::vector<uint8_t> ApplyThumbnailColour(std::vector<float> pixels, int32_t width, int32_t height,
                                          const ThumbnailColour& colour) {
    if (width <= 0 || height <= 0) return {};
    // Widened before multiplying, so large dimensions do not overflow 32-bit arithmetic.
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (pixels.size() != count * 4) return {};
    float* rgba = pixels.data();
    const GradingParams& grade = colour.grade;
    GradePixelsAsViewer(rgba, count, colour, true);
    std::vector<uint8_t> bytes(pixels.size());
    for (std::size_t i = 0; i < count; ++i) {
        const float alpha = rgba[i * 4 + 3];
        std::array<float, 4> shown =
            ApplyChannelView({rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2], alpha}, grade.mask);
        // Puts the picture's alpha back over whatever the channel view returned. The division
        // below follows the channel view and comes before rounding, so it works on full float
        // precision.
        if (!colour.flatten_alpha) shown[3] = alpha;
        if (!colour.flatten_alpha && colour.straight_alpha) StraightenColours(shown);
        for (int c = 0; c < 4; ++c) bytes[i * 4 + c] = UnitFloatToByte(shown[c]);
    }
    return bytes;
}
