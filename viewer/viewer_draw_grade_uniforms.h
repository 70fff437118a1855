#pragma once
// The grade's and the CDL's uniforms of the viewer program, set by name on
// every draw for track A and track B.
#include <cstdint>

#include "model/cdl_values.h"
#include "model/grading_params.h"

// For A then B: the grade's numbers (ExposureA … TintA, RGBMultA, OffsetA;
// exposure, gamma and the levels' gamma as the stages use them: StageExposure, StageGamma),
// its channel mask, input and display spaces and stages_off, and its hue
// ranges (HueRangesOnA, HueRangeA[6], HueLightnessA); the same ending in B.
void SetViewportHueRangeUniforms(uint32_t program, const GradingParams& grade_a, const GradingParams& grade_b);

// CdlOnA is 1 when `cdl_a` is given, else 0; when given, CdlSlopeA,
// CdlOffsetA, CdlPowerA (narrowed to floats) and CdlSatA. The same for B.
void SetViewportCdlUniforms(uint32_t program, const CdlValues* cdl_a, const CdlValues* cdl_b);
