#include "colour/grade_shader_text.h"

// Six hue ranges, centred on the display's primaries and secondaries as seen
// in ACEScg, each blended with its neighbour by a smoothstep; the hue is read
// on opponent axes so that greys (a = b = 0) are left alone.
const std::string_view kHueRangeGlsl = R"glsl(// hue ranges: reds, yellows, greens, cyans, blues, magentas
        uniform int HueRangesOnA;
        uniform int HueRangesOnB;
        uniform vec3 HueRangeA[6];
        uniform vec3 HueRangeB[6];
        uniform float HueLightnessA;
        uniform float HueLightnessB;

        const float kHueRangeCentre[6] = float[6](4.32516479, 62.0047112, 103.942093, 184.325073, 242.004654, 283.942078);
        const float kHueRangeSpanInv[6] = float[6](0.0173371676, 0.0238450747, 0.012440444, 0.0173371583, 0.0238450505, 0.0124404281);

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
                float x = h < 4.32516479 ? h + 360.0 : h;
                int k = 5;
                if (x < 62.0047112) k = 0;
                else if (x < 103.942093) k = 1;
                else if (x < 184.325073) k = 2;
                else if (x < 242.004654) k = 3;
                else if (x < 283.942078) k = 4;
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
