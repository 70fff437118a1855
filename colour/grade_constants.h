#pragma once
// The numbers the grade shares between the processor and the viewer program.
// The processor computes with these floats, and the viewer program declares
// the very same values (GradeConstantsGlsl prints them back exactly), so a
// change here changes both roads at once.
#include <array>

// Rows as written: output channel i = dot(row i, input).
using GradeMatrix = std::array<float, 9>;

// The inverse of `m`, worked out in double. A way back that is only written
// to six places misses the exact inverse by up to 6e-5, which a bright
// channel (a float sample of 65504) turns into a whole unit of error in the
// dim ones: they come back below zero and the pixel takes another colour.
constexpr GradeMatrix InverseGradeMatrix(const GradeMatrix& m) {
    const auto at = [&m](int row, int column) { return static_cast<double>(m[static_cast<size_t>(row * 3 + column)]); };
    const double cofactors[9] = {at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1), at(0, 2) * at(2, 1) - at(0, 1) * at(2, 2),
                                 at(0, 1) * at(1, 2) - at(0, 2) * at(1, 1), at(1, 2) * at(2, 0) - at(1, 0) * at(2, 2),
                                 at(0, 0) * at(2, 2) - at(0, 2) * at(2, 0), at(0, 2) * at(1, 0) - at(0, 0) * at(1, 2),
                                 at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0), at(0, 1) * at(2, 0) - at(0, 0) * at(2, 1),
                                 at(0, 0) * at(1, 1) - at(0, 1) * at(1, 0)};
    const double determinant = at(0, 0) * cofactors[0] + at(0, 1) * cofactors[3] + at(0, 2) * cofactors[6];
    GradeMatrix inverse{};
    for (size_t i = 0; i < 9; ++i) inverse[i] = static_cast<float>(cofactors[i] / determinant);
    return inverse;
}

namespace grade_constants {

inline constexpr GradeMatrix kSrgbToAp1{0.613097f, 0.339523f, 0.047379f, 0.070193f, 0.916353f,
                                        0.013454f, 0.020615f, 0.109592f, 0.869792f};
inline constexpr GradeMatrix kAp0ToAp1{1.451439f,  -0.236510f, -0.214928f, -0.076553f, 1.176229f,
                                       -0.099676f, 0.008316f,  -0.006032f, 0.997715f};
inline constexpr GradeMatrix kAdobeRgbToAp1{0.857328274255f, 0.093258322368f, 0.049413403377f,
                                            0.098155795005f, 0.887814308652f, 0.014029896343f,
                                            0.028827932722f, 0.064017169979f, 0.907154897299f};
inline constexpr GradeMatrix kProPhotoToAp1{0.702206f, 0.297793f, 0.0f, 0.014565f, 0.985434f, 0.0f, 0.0f, 0.0f, 1.0f};
inline constexpr GradeMatrix kAwg3ToAp0{0.680205505103f, 0.236136601606f,  0.083657893291f,
                                        0.085415129562f, 1.017471074045f,  -0.102886203607f,
                                        0.002057009909f, -0.062563452118f, 1.060506442209f};
inline constexpr GradeMatrix kAwg4ToAp0{0.750957362824734f,  0.144422786709757f,  0.104619850465509f,
                                        0.000821837079380f,  1.007397584885003f,  -0.008219421964384f,
                                        -0.000499952143533f, -0.000854177231437f, 1.001354129374970f};
// The way back from AP1 to the sRGB primaries is the exact inverse of the
// way in, so a picture read in and shown again keeps its colour.
inline constexpr GradeMatrix kAp1ToSrgb = InverseGradeMatrix(kSrgbToAp1);
inline constexpr GradeMatrix kAp1ToDciP3{1.127103f, -0.102602f, -0.024501f, -0.080536f, 1.056073f,
                                         0.024463f, -0.005115f, -0.011603f, 1.016719f};
inline constexpr GradeMatrix kAp1ToRec2020{0.678768f, 0.158306f, 0.162925f, 0.068997f, 0.840614f,
                                           0.090389f, 0.0f,      0.005479f, 0.994521f};

inline constexpr std::array<float, 3> kLumaWeights{0.2126f, 0.7152f, 0.0722f};

// ACEScct, with the constants of the Academy's specification.
inline constexpr float kCctLinearBreak = 0.0078125f;
inline constexpr float kCctSlope = 10.5402377416545f;
inline constexpr float kCctIntercept = 0.0729055341958355f;
inline constexpr float kCctCodeBreak = 0.155251141552511f;

// Centres of the six hue ranges (reds to magentas) in degrees, and the
// reciprocal width of the sector from each centre to the next.
inline constexpr std::array<float, 6> kHueRangeCentres{4.325165f,  62.00471f,  103.94209f,
                                                       184.32507f, 242.00465f, 283.94208f};
inline constexpr std::array<float, 6> kHueRangeSpanInverse{0.017337168f, 0.023845075f, 0.012440444f,
                                                           0.017337158f, 0.02384505f,  0.012440428f};

// Exposure is kept within this many stops so that 2^exposure stays finite.
inline constexpr float kExposureStopLimit = 126.0f;

}  // namespace grade_constants
