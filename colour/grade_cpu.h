#pragma once
// The grade of one RGB value on the processor, stage for stage and constant
// for constant what the viewer program does to a texel, so exports,
// thumbnails, pickers and readouts show the viewer's colours. Any thread;
// nothing is allocated per call (each thread keeps its own curve table).
#include <array>

#include "colour/grade_colour_spaces.h"
#include "colour/grade_curve_lut.h"
#include "model/cdl_values.h"
#include "model/grading_params.h"

inline constexpr int kFirstGradeStage = 0;
inline constexpr int kLastGradeStage = 9;

// The stages first_stage..last_stage whose bit in stages_off is clear, in bit
// order, then (when last_stage reaches 9) the CDL before the display stage.
// A value with a NaN or an infinity becomes black before any stage, as in the
// viewer. `curves`, when given, must be built from this grade's curves;
// otherwise the calling thread's cached table is used.
GradeRgb ApplyColorGradingToPixel(const GradeRgb& rgb, const GradingParams& grade, int first_stage = kFirstGradeStage,
                                  int last_stage = kLastGradeStage, const CurveLut* curves = nullptr,
                                  const CdlValues* cdl = nullptr, bool fast_cdl = false);

// The ASC CDL between ACEScct's encode and decode, nothing clamped.
GradeRgb ApplyCdlInAcesCct(const GradeRgb& rgb, const CdlValues& cdl);
// The same with table-based log2 and exp2, skipping a power or saturation of exactly 1.
GradeRgb ApplyCdlInAcesCctFast(const GradeRgb& rgb, const CdlValues& cdl);

// 1 R, 2 G, 3 B, 4 A, 5 Rec. 709 luma into all three channels; alpha becomes 1.
std::array<float, 4> ApplyChannelView(const std::array<float, 4>& rgba, int channel);

// The numbers the gamma, levels and exposure stages really use, on both
// roads: a gamma that is not above 0 or not finite counts as 1, and exposure
// is held where 2^exposure stays finite.
float StageGamma(float gamma);
float StageExposure(float exposure);  // in stops; NaN counts as 0
float StageExposureFactor(float exposure);
// The largest magnitude a picture's sample keeps before the grade: what the
// half range holds once the exposure is applied, sample by sample. A float
// picture beyond the half range thus shows as a half-float picture would at
// exposure 0 and above, while stops taken down bring back highlights a half
// would have lost, as the file holds them.
float StageSampleHold(const GradingParams& grade);
