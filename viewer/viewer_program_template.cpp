/*
 * Supplies the viewer's GLSL: a vertex stage and a fragment template with markers for constants,
 * curves and hue ranges. Each pixel samples A and, while comparing, B; colours with NaN or
 * infinity become black, the rest are clamped, and both tracks run through TrackStages. Wipe,
 * difference and clipping marks follow on the display values, each able to override the one
 * before. StagesOff bits skip stages: 9, that is 1 + 8, skips the input conversion and exposure.
 * The #ifndef defaults apply only where no define came earlier, so a variant's defines belong
 * right after the "#version" line.
 */
#include "viewer/viewer_program_text.h"

// Serves two programs: the viewer's own and the kept copy in viewer_pass_cache.cpp, whose fragment
// text declares the same Frag_UV and Frag_Color, so a renamed or retyped output has to change
// there as well. Nothing but white space or comments may stand before "#version", so the raw
// string starts with it. The UV passes through untouched; mirroring and quarter turns happen per
// pixel in PictureCoordinate, where Rotation 1 without mirroring takes (0.25, 0) to (0, 0.75).
// Frag_Color multiplies the samples before the grade, so a tinted quad changes what the grade
// receives.
const std::string_view kViewerVertexGlsl = R"glsl(#version 130
        uniform mat4 ProjMtx;
        in vec2 Position;
        in vec2 UV;
        in vec4 Color;
        out vec2 Frag_UV;
        out vec4 Frag_Color;
        void main()
        {
            Frag_UV = UV;
            Frag_Color = Color;
            gl_Position = ProjMtx * vec4(Position.xy, 0.0, 1.0);
        }
)glsl";

// The whole built-in colour pipeline runs here, per pixel, at draw time:
// nothing is baked into the picture textures, so a change of grade, space or
// compare mode costs no upload. Colours are not divided by alpha: premultiplied
// renders stay premultiplied (un-premultiplying brings back bright fringes).
const std::string_view kViewerFragmentTemplate = R"glsl(#version 130
        uniform sampler2D Texture;
        uniform sampler2D TextureB;
        uniform sampler3D LUT3D;
        uniform int ApplyLUT3D;
        uniform vec3 LUT3DDomainMin;  // the input values of the lattice's first and last entries
        uniform vec3 LUT3DDomainMax;
        uniform int ABMode;
        uniform float ABSwipe;
        uniform vec2 ABDirectionVec;
        uniform vec2 PlaceScaleB;
        uniform vec2 PlaceOffsetB;
        uniform int FlipH;
        uniform int FlipV;
        uniform int Rotation;
        uniform int ShowClipping;
        uniform int ABDifference;
        uniform float ABDiffThreshold;
        uniform vec3 ABDiffColour;
        uniform int ABDiffTrue;
        uniform float ABDiffGain;

        uniform float ExposureA;
        uniform float SampleHoldA;
        uniform float GammaA;
        uniform float BrightnessA;
        uniform float ContrastA;
        uniform float InBlackA;
        uniform float InWhiteA;
        uniform float InGammaA;
        uniform float OutBlackA;
        uniform float OutWhiteA;
        uniform float HueA;
        uniform float SaturationA;
        uniform float TempA;
        uniform float TintA;
        uniform vec3 RGBMultA;
        uniform vec3 OffsetA;
        uniform int ChannelMaskA;
#ifndef VIEWER_SPACES_A_FIXED
        uniform int InputSpaceA;
        uniform int DisplaySpaceA;
#endif
        uniform int StagesOffA;

        uniform float ExposureB;
        uniform float SampleHoldB;
        uniform float GammaB;
        uniform float BrightnessB;
        uniform float ContrastB;
        uniform float InBlackB;
        uniform float InWhiteB;
        uniform float InGammaB;
        uniform float OutBlackB;
        uniform float OutWhiteB;
        uniform float HueB;
        uniform float SaturationB;
        uniform float TempB;
        uniform float TintB;
        uniform vec3 RGBMultB;
        uniform vec3 OffsetB;
        uniform int ChannelMaskB;
#ifndef VIEWER_SPACES_B_FIXED
        uniform int InputSpaceB;
        uniform int DisplaySpaceB;
#endif
        uniform int StagesOffB;

        in vec2 Frag_UV;
        in vec4 Frag_Color;
        out vec4 Out_Color;

        // Matrices have rows as written: `c * M` gives output channel i = dot(c, row i).
        // grade constants: ShaderWithGradeConstants puts them here

        // Keeps the sign: negative values go through the grade and are only
        // clamped by the display encodings, as on the CPU.
        vec3 spow(vec3 x, float p)
        {
            return sign(x) * pow(abs(x), vec3(p));
        }

        vec3 SrgbDecode(vec3 c)
        {
            return mix(pow(max((c + 0.055) / 1.055, 0.0), vec3(2.4)), c / 12.92, lessThanEqual(c, vec3(0.04045)));
        }

        vec3 SrgbEncode(vec3 c)
        {
            return mix(1.055 * pow(clamp(c, 0.0, 1.0), vec3(1.0 / 2.4)) - 0.055, 12.92 * c,
                       lessThanEqual(c, vec3(0.0031308)));
        }

        vec3 LogC3ToLinear(vec3 x)
        {
            const float cut = 0.010591;
            const float a = 5.555556;
            const float b = 0.052272;
            const float c = 0.247190;
            const float d = 0.385537;
            const float e = 5.367655;
            const float f = 0.092809;
            return mix((x - f) / e, (pow(vec3(10.0), (x - d) / c) - b) / a, greaterThanEqual(x, vec3(e * cut + f)));
        }

        vec3 LogC4ToLinear(vec3 x)
        {
            const float a = 2231.8263090676883;   // (2^18 - 16) / 117.45
            const float b = 0.9071358748778103;   // (1023 - 95) / 1023
            const float c = 0.09286412512218964;  // 95 / 1023
            const float s = 0.1135972086105891;   // 7 ln 2 2^(7 - 14 c / b) / (a b)
            const float t = -0.01805699611991131; // (2^(6 - 14 c / b) - 64) / a
            return mix((exp2(14.0 * (x - c) / b + 6.0) - 64.0) / a, x * s + t, lessThanEqual(x, vec3(0.0)));
        }

        vec3 ToLinearACEScg(vec3 c, int space)
        {
            if (space == 1) return SrgbDecode(c) * sRGB_to_AP1;
            if (space == 2) return c * AP0_to_AP1;
            if (space == 3) return mix(c, pow(max(c, 0.0), vec3(2.19921875)), greaterThan(c, vec3(0.0))) * AdobeRGB_to_AP1;
            if (space == 4) return mix(pow(max(c, 0.0), vec3(1.8)), c / 16.0, lessThanEqual(c, vec3(0.031248))) * ProPhoto_to_AP1;
            if (space == 5) return c * sRGB_to_AP1;
            if (space == 6) return (LogC3ToLinear(c) * AWG3_to_AP0) * AP0_to_AP1;
            if (space == 7) return (LogC4ToLinear(c) * AWG4_to_AP0) * AP0_to_AP1;
            return c;
        }

        vec3 ACESFilm(vec3 x)
        {
            return clamp(x * (2.51 * x + 0.03) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
        }

        vec3 ACES2_0_LinearToneMap(vec3 x)
        {
            float lum = dot(x, kLumaWeights);
            float lp = pow(max(lum, 0.0), 1.15);
            float m = lp / (lp + pow(0.85, 1.15));
            vec3 y = x * (m / max(lum, 1e-5));
            float k = clamp((m - 0.1) / (1.2 - 0.1), 0.0, 1.0);
            return mix(y, vec3(m), 0.4 * k);
        }

        vec3 FromLinearACEScg(vec3 c, int space)
        {
            if (space == 1) return SrgbEncode(c * AP1_to_sRGB);
            if (space == 2) return pow(clamp(c * AP1_to_sRGB, 0.0, 1.0), vec3(1.0 / 2.4));
            if (space == 3) return pow(clamp(c * AP1_to_DCIP3, 0.0, 1.0), vec3(1.0 / 2.6));
            if (space == 4) {
                vec3 r = c * AP1_to_Rec2020;
                return mix(1.099 * pow(clamp(r, 0.0, 1.0), vec3(0.45)) - 0.099, 4.5 * r, lessThanEqual(r, vec3(0.0181)));
            }
            if (space == 5) return SrgbEncode(c * AP1_to_DCIP3);
            if (space == 6) return ACESFilm(c * AP1_to_sRGB);
            if (space == 7) return SrgbEncode(ACES2_0_LinearToneMap(c * AP1_to_sRGB));
            return c;
        }

        // Branch-free HSV pair, hue in turns (0..1).
        vec3 rgb2hsv(vec3 c)
        {
            vec4 K = vec4(0.0, -1.0 / 3.0, 2.0 / 3.0, -1.0);
            vec4 p = mix(vec4(c.bg, K.wz), vec4(c.gb, K.xy), step(c.b, c.g));
            vec4 q = mix(vec4(p.xyw, c.r), vec4(c.r, p.yzx), step(p.x, c.r));
            float d = q.x - min(q.w, q.y);
            float e = 1.0e-10;
            return vec3(abs(q.z + (q.w - q.y) / (6.0 * d + e)), d / (q.x + e), q.x);
        }

        vec3 hsv2rgb(vec3 c)
        {
            vec3 p = abs(fract(c.xxx + vec3(1.0, 2.0 / 3.0, 1.0 / 3.0)) * 6.0 - 3.0);
            return c.z * mix(vec3(1.0), clamp(p - 1.0, 0.0, 1.0), c.y);
        }

#ifndef VK_NO_CDL
        uniform int CdlOnA;
        uniform vec3 CdlSlopeA;
        uniform vec3 CdlOffsetA;
        uniform vec3 CdlPowerA;
        uniform float CdlSatA;
        uniform int CdlOnB;
        uniform vec3 CdlSlopeB;
        uniform vec3 CdlOffsetB;
        uniform vec3 CdlPowerB;
        uniform float CdlSatB;

        // The ACEScct code value from which the way back to linear light
        // leaves float range (the CPU grade's kCdlOverflowCode).
        const float kCdlOverflowCode = (128.0 + 9.72) / 17.52;

        float CdlChannelBack(float code, float lin)
        {
            if (isnan(code)) return 0.0;
            if (code >= kCdlOverflowCode) return 1.0;
            return isnan(lin) || isinf(lin) ? 0.0 : lin;
        }

        // ASC CDL in ACEScct without clamping (the no-clamp style of the
        // OpenColorIO CDL between its ACEScct conversions). A channel carried
        // past float range saturates at 1, as the processor's infinity does
        // once shown, and is held at the edge before the saturation step so
        // that it leaves the other channels alone.
        vec3 ApplyCdl(vec3 lin, vec3 slope, vec3 offset, vec3 power, float sat)
        {
            vec3 c = mix((log2(max(lin, 1e-30)) + 9.72) / 17.52, lin * kCctSlope + kCctIntercept,
                         lessThanEqual(lin, vec3(kCctLinearBreak)));
            c = c * slope + offset;
            c = mix(c, pow(max(c, 1e-30), power), greaterThan(c, vec3(0.0)));
            c = min(c, vec3(kCdlOverflowCode));
            float l = dot(c, kLumaWeights);
            c = l + sat * (c - l);
            vec3 back = mix(exp2(17.52 * c - 9.72), (c - kCctIntercept) / kCctSlope,
                            lessThanEqual(c, vec3(kCctCodeBreak)));
            return vec3(CdlChannelBack(c.r, back.r), CdlChannelBack(c.g, back.g), CdlChannelBack(c.b, back.b));
        }
#endif

        // curves stage: ShaderWithCurves puts it here

        // hue-range stage: ShaderWithHueRanges puts it here

        // Mirror, then quarter turns; the result is the sampling coordinate,
        // also used by the wipe.
        vec2 PictureCoordinate(vec2 uv)
        {
            float u = FlipH == 1 ? 1.0 - uv.x : uv.x;
            float v = FlipV == 1 ? 1.0 - uv.y : uv.y;
            if (Rotation == 1) return vec2(v, 1.0 - u);
            if (Rotation == 2) return vec2(1.0 - u, 1.0 - v);
            if (Rotation == 3) return vec2(1.0 - v, u);
            return vec2(u, v);
        }

        bool HasBadValue(vec3 c)
        {
            return any(isnan(c)) || any(isinf(c));
        }

        // The grade between the input and the display conversions, without the CDL.
        vec3 GradeStages(vec3 c, int off, float temp, float tint, vec3 offset, vec3 rgbMult, float exposure,
                         bool levelsOn, float inBlack, float inWhite, float inGamma, float outBlack, float outWhite,
                         float brightness, float contrast, bool hueSaturationOn, float hue, float saturation,
                         int hueRangesOn, vec3 hueRanges[6], float hueLightness,
                         int curveRow, int curvesOn, vec3 curveLo, vec3 curveHi, bool gammaOn, float gamma)
        {
            if ((off & 2) == 0) {
                c.r += 0.15 * temp;
                c.b -= 0.15 * temp;
                c.g -= 0.15 * tint;
                c += offset;
            }
            if ((off & 4) == 0) c *= rgbMult;
            if ((off & 8) == 0) c *= exp2(exposure);  // the uniform is held where this stays finite
            if ((off & 16) == 0 && levelsOn) {
                c = (c - inBlack) / max(inWhite - inBlack, 0.0001);
                c = spow(c, 1.0 / inGamma);  // the uniform is above 0 and finite
                c = c * (outWhite - outBlack) + outBlack;
            }
            if ((off & 32) == 0) c = (c - 0.5) * contrast + 0.5 + brightness;
            if ((off & 64) == 0) {
                if (hueSaturationOn && (hue != 0.0 || saturation != 1.0)) {
                    vec3 hsv = rgb2hsv(c);
                    hsv.x = fract(hsv.x + hue / 360.0);
                    hsv.y *= saturation;
                    c = hsv2rgb(hsv);
                }
                if (hueRangesOn != 0) c = ApplyHueRanges(c, hueRanges, hueLightness);
            }
            if ((off & 128) == 0 && curvesOn != 0) c = ApplyCurves(c, curveRow, curvesOn, curveLo, curveHi);
            if ((off & 256) == 0 && gammaOn) c = spow(c, 1.0 / gamma);
            return c;
        }

        vec4 ApplyChannelMask(vec4 c, int mask)
        {
            if (mask == 1) return vec4(c.rrr, 1.0);
            if (mask == 2) return vec4(c.ggg, 1.0);
            if (mask == 3) return vec4(c.bbb, 1.0);
            if (mask == 4) return vec4(c.aaa, 1.0);
            if (mask == 5) return vec4(vec3(dot(c.rgb, kLumaWeights)), 1.0);
            return c;
        }

        // The lattice's first and last entries sit on texel centres, so the
        // domain's ends land exactly on them and values between interpolate
        // the lattice.
        vec3 ViewLut(vec3 c)
        {
            vec3 n = vec3(textureSize(LUT3D, 0));
            vec3 place = clamp((c - LUT3DDomainMin) / (LUT3DDomainMax - LUT3DDomainMin), 0.0, 1.0);
            return texture(LUT3D, (place * (n - 1.0) + 0.5) / n).rgb;
        }

        // Track B's sampling, grade and wipe: compiled out of the program used
        // while nothing is compared. A software renderer runs every branch of
        // a shader for every pixel whatever the uniforms say, so an unused B
        // path would cost as much as A's.
#ifdef VIEWER_TRACK_A_ONLY
#define CompareOn false
#else
#define CompareOn (ABMode == 1)
#endif
        // Each track's optional stages, and the difference, fixed off in a
        // variant for pictures without them.
#ifndef A_HUE_RANGES_ON
#define A_HUE_RANGES_ON HueRangesOnA
#endif
#ifndef A_CURVES_ON
#define A_CURVES_ON CurvesOnA
#endif
#ifndef B_HUE_RANGES_ON
#define B_HUE_RANGES_ON HueRangesOnB
#endif
#ifndef B_CURVES_ON
#define B_CURVES_ON CurvesOnB
#endif
#ifndef A_HUE_SATURATION_ON
#define A_HUE_SATURATION_ON true
#endif
#ifndef B_HUE_SATURATION_ON
#define B_HUE_SATURATION_ON true
#endif
#ifndef A_LEVELS_ON
#define A_LEVELS_ON true
#endif
#ifndef B_LEVELS_ON
#define B_LEVELS_ON true
#endif
#ifndef A_GAMMA_ON
#define A_GAMMA_ON true
#endif
#ifndef B_GAMMA_ON
#define B_GAMMA_ON true
#endif
#ifndef VIEW_LUT_ON
#define VIEW_LUT_ON (ApplyLUT3D == 1)
#endif
#ifndef AB_DIFFERENCE_ON
#define AB_DIFFERENCE_ON (ABDifference == 1)
#endif

        // A track's conversions into and out of the working space (the places
        // an OpenColorIO configuration's own stages take) and its CDL; `track`
        // is 0 for A and 1 for B, a constant at every call, so each call keeps
        // only its own track's lines.
        vec3 TrackToLinear(vec3 c, int track)
        {
            if (track == 0) return ToLinearACEScg(c, InputSpaceA);
            return ToLinearACEScg(c, InputSpaceB);
        }

        vec3 TrackFromLinear(vec3 c, int track)
        {
            if (track == 0) return FromLinearACEScg(c, DisplaySpaceA);
            return FromLinearACEScg(c, DisplaySpaceB);
        }

        vec3 TrackCdl(vec3 c, int track)
        {
#if !defined(VK_NO_CDL) && !defined(VIEWER_A_CDL_OFF)
            if (track == 0 && CdlOnA != 0) return ApplyCdl(c, CdlSlopeA, CdlOffsetA, CdlPowerA, CdlSatA);
#endif
#if !defined(VK_NO_CDL) && !defined(VIEWER_B_CDL_OFF)
            if (track == 1 && CdlOnB != 0) return ApplyCdl(c, CdlSlopeB, CdlOffsetB, CdlPowerB, CdlSatB);
#endif
            return c;
        }

        // One track from its picture's values to the display's: input
        // conversion, grade, CDL, display conversion with the view LUT, and
        // the channel shown.
        vec4 TrackStages(vec4 c, int track, int off, float temp, float tint, vec3 offset, vec3 rgbMult, float exposure,
                         bool levelsOn, float inBlack, float inWhite, float inGamma, float outBlack, float outWhite,
                         float brightness, float contrast, bool hueSaturationOn, float hue, float saturation,
                         int hueRangesOn, vec3 hueRanges[6], float hueLightness,
                         int curvesOn, vec3 curveLo, vec3 curveHi, bool gammaOn, float gamma, int channelMask)
        {
            if ((off & 1) == 0) c.rgb = TrackToLinear(c.rgb, track);
            c.rgb = GradeStages(c.rgb, off, temp, tint, offset, rgbMult, exposure,
                                levelsOn, inBlack, inWhite, inGamma, outBlack, outWhite, brightness, contrast,
                                hueSaturationOn, hue, saturation, hueRangesOn, hueRanges, hueLightness,
                                track, curvesOn, curveLo, curveHi, gammaOn, gamma);
            c.rgb = TrackCdl(c.rgb, track);
            if ((off & 512) == 0) {
                c.rgb = TrackFromLinear(c.rgb, track);
                if (VIEW_LUT_ON) c.rgb = ViewLut(c.rgb);
            }
            return ApplyChannelMask(c, channelMask);
        }

        void main()
        {
            vec2 s = PictureCoordinate(Frag_UV);
            vec4 colorA = Frag_Color * texture(Texture, s);
            vec4 colorB = colorA;
            // B is sampled where its own picture lies inside A's; around it,
            // where B has no picture, B's side shows black.
            vec2 sB = (s - PlaceOffsetB) / PlaceScaleB;
            bool onB = all(greaterThanEqual(sB, vec2(0.0))) && all(lessThanEqual(sB, vec2(1.0)));
            if (CompareOn) colorB = onB ? Frag_Color * texture(TextureB, sB) : vec4(0.0, 0.0, 0.0, 1.0);
            if (HasBadValue(colorA.rgb)) colorA.rgb = vec3(0.0);
            if (CompareOn && HasBadValue(colorB.rgb)) colorB.rgb = vec3(0.0);
            // A float picture may hold samples far beyond the half range;
            // each is held where the grade's arithmetic stays finite.
            colorA.rgb = clamp(colorA.rgb, -SampleHoldA, SampleHoldA);
            if (CompareOn) colorB.rgb = clamp(colorB.rgb, -SampleHoldB, SampleHoldB);

            colorA = TrackStages(colorA, 0, StagesOffA, TempA, TintA, OffsetA, RGBMultA, ExposureA,
                                 A_LEVELS_ON, InBlackA, InWhiteA, InGammaA, OutBlackA, OutWhiteA, BrightnessA, ContrastA,
                                 A_HUE_SATURATION_ON, HueA, SaturationA, A_HUE_RANGES_ON, HueRangeA, HueLightnessA,
                                 A_CURVES_ON, CurveLoSlopeA, CurveHiSlopeA, A_GAMMA_ON, GammaA, ChannelMaskA);
            if (CompareOn)
                colorB = TrackStages(colorB, 1, StagesOffB, TempB, TintB, OffsetB, RGBMultB, ExposureB,
                                     B_LEVELS_ON, InBlackB, InWhiteB, InGammaB, OutBlackB, OutWhiteB, BrightnessB, ContrastB,
                                     B_HUE_SATURATION_ON, HueB, SaturationB, B_HUE_RANGES_ON, HueRangeB, HueLightnessB,
                                     B_CURVES_ON, CurveLoSlopeB, CurveHiSlopeB, B_GAMMA_ON, GammaB, ChannelMaskB);

            // Wipe: t runs from 0 to 1 across the picture along the direction,
            // so ABSwipe 2 shows only A and -1 only B whatever the angle.
            vec4 result = colorA;
            if (CompareOn) {
                vec2 d = ABDirectionVec;
                float p = dot(s, d);
                float pMin = min(0.0, d.x) + min(0.0, d.y);
                float pMax = max(0.0, d.x) + max(0.0, d.y);
                float t = (p - pMin) / max(0.0001, pMax - pMin);
                if (t > ABSwipe) result = colorB;
            }

            if (AB_DIFFERENCE_ON && CompareOn) {
                vec3 diff = abs(colorA.rgb - colorB.rgb);
                if (!onB) {
                    // Nothing of B to compare with: A in grey.
                    result = vec4(vec3(dot(clamp(colorA.rgb, 0.0, 1.0), kLumaWeights)), 1.0);
                } else if (ABDiffTrue == 1) {
                    result = vec4(clamp(diff * ABDiffGain, 0.0, 1.0), 1.0);
                } else if (max(diff.r, max(diff.g, diff.b)) > ABDiffThreshold) {
                    result = vec4(ABDiffColour, 1.0);
                } else {
                    float l = dot(clamp(colorA.rgb, 0.0, 1.0), kLumaWeights);
                    result = vec4(vec3(l), 1.0);
                }
            }

            if (ShowClipping == 1) {
                if (any(greaterThan(result.rgb, vec3(1.0)))) result = vec4(1.0, 0.0, 0.0, 1.0);
                else if (any(lessThan(result.rgb, vec3(0.0)))) result = vec4(0.0, 0.0, 1.0, 1.0);
            }

            Out_Color = vec4(result.rgb, 1.0);
        }
)glsl";
