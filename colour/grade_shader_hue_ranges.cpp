#include "colour/grade_shader_text.h"

// Six hue ranges, centred on the display's primaries and secondaries as seen
// in ACEScg (centres and widths: GradeConstantsGlsl), each blended with its neighbour by a smoothstep; the hue is read
// on opponent axes so that greys (a = b = 0) are left alone.
const std::string_view kHueRangeGlsl = R"glsl(// hue ranges: reds, yellows, greens, cyans, blues, magentas
        uniform int HueRangesOnA;
        uniform int HueRangesOnB;
        uniform vec3 HueRangeA[6];
        uniform vec3 HueRangeB[6];
        uniform float HueLightnessA;
        uniform float HueLightnessB;

        vec3 HueRangeLightness(vec3 c, float l)
        {
            if (l < 0.0) return c * (1.0 + l);
            if (l > 0.0) {
                float w = max(1.0, max(c.r, max(c.g, c.b)));
                return c + l * (vec3(w) - c);
            }
            return c;
        }

        vec3 ApplyHueRanges(vec3 c0, vec3 ranges[6], float globalLightness)
        {
            vec3 c = c0;
            float a = ((c0.r - c0.g) + (c0.r - c0.b)) * 0.408248290463863;
            float b = (c0.g - c0.b) * 0.707106781186548;
            float r2 = a * a + b * b;
            if (r2 > 0.0 && r2 < 3.0e38) {
                float h = degrees(atan(b, a));
                if (h < 0.0) h += 360.0;
                float x = h < kHueRangeCentre[0] ? h + 360.0 : h;
                int k = 0;
                while (k < 5 && x >= kHueRangeCentre[k + 1]) k++;
                int k1 = k == 5 ? 0 : k + 1;
                float t = min((x - kHueRangeCentre[k]) * kHueRangeSpanInv[k], 1.0);
                float s = t * t * (3.0 - 2.0 * t);
                float w = 1.0 - s;
                vec3 rk = ranges[k];
                vec3 rk1 = ranges[k1];
                float dh = w * rk.x + s * rk1.x;
                float ds = w * (rk.y - 1.0) + s * (rk1.y - 1.0);
                float dl = w * rk.z + s * rk1.z;
                if (dh != 0.0 || ds != 0.0) {
                    float angle = radians(dh);
                    float cs = cos(angle);
                    float sn = sin(angle);
                    float scale = 1.0 + ds;
                    float da = (a * cs - b * sn) * scale - a;
                    float db = (a * sn + b * cs) * scale - b;
                    c.r += da * 0.816496580927726;
                    c.g += db * 0.707106781186548 - da * 0.408248290463863;
                    c.b += -db * 0.707106781186548 - da * 0.408248290463863;
                }
                if (dl != 0.0) {
                    float mx = max(c0.r, max(c0.g, c0.b));
                    float mn = min(c0.r, min(c0.g, c0.b));
                    float sat = mx > mn ? min(1.0, (mx - mn) / max(abs(mx), abs(mn))) : 0.0;
                    c = HueRangeLightness(c, dl * sat);
                }
            }
            return HueRangeLightness(c, globalLightness);
        })glsl";
