/*
 * Samples the exact sRGB curves once, in double, into two tables and interpolates linearly between
 * neighbouring nodes. The two entry functions first deal with the straight toe, values from 1
 * upwards and NaN, so only values in [0, 1) are turned into a table index.
 */
#include "colour/srgb_transfer_table.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr int kSteps = 4096;
using TransferTable = std::array<float, kSteps + 2>;  // one spare node so the last step reads two

double ExactDecode(double v) { return v < 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
double ExactEncode(double v) {
    return v < 0.0031308 ? 12.92 * v : 1.055 * std::pow(std::min(v, 1.0), 1.0 / 2.4) - 0.055;
}

template <typename Curve>
TransferTable TableOf(Curve curve) {
    TransferTable table{};
    for (int i = 0; i < kSteps + 2; ++i) table[static_cast<size_t>(i)] = static_cast<float>(curve(double(i) / kSteps));
    return table;
}

// `value` in [0, 1).
float Interpolated(const TransferTable& table, float value) {
    const float at = value * static_cast<float>(kSteps);
    const int i = static_cast<int>(at);
    // With value 0.3, `at` is 1228.8, so the result lies 0.8 of the way from node 1228 to node
    // 1229.
    const float low = table[static_cast<size_t>(i)];
    return low + (table[static_cast<size_t>(i) + 1] - low) * (at - static_cast<float>(i));
}

}  // namespace

float SrgbDecodeFromTable(float v) {
    static const TransferTable table = TableOf(ExactDecode);
    if (v < 0.04045f) return v / 12.92f;
    // The negated test also sends NaN to the power, since casting NaN to an index would be
    // undefined.
    if (!(v < 1.0f)) return std::pow((v + 0.055f) / 1.055f, 2.4f);
    return Interpolated(table, v);
}

float SrgbEncodeFromTable(float v) {
    static const TransferTable table = TableOf(ExactEncode);
    if (v < 0.0031308f) return 12.92f * v;
    if (v >= 1.0f) return 1.055f - 0.055f;  // the exact curve's value at 1, where it stops
    if (!(v < 1.0f)) return v;              // not a number stays one
    return Interpolated(table, v);
}
