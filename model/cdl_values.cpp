/*
 * Decides whether two CDL records are equal by comparing slope, offset and power channel by
 * channel, then saturation, and stops at the first pair that differs.
 */
#include "model/cdl_values.h"

#include <cmath>

namespace {

bool SameNumber(double a, double b) { return !std::isnan(a) && !std::isnan(b) && a == b; }

bool SameTriple(const std::array<double, 3>& a, const std::array<double, 3>& b) {
    for (size_t i = 0; i < a.size(); ++i) {
        if (!SameNumber(a[i], b[i])) return false;
    }
    return true;
}

}  // namespace

bool CdlValues::operator==(const CdlValues& other) const {
    return SameTriple(slope, other.slope) && SameTriple(offset, other.offset) && SameTriple(power, other.power) &&
           SameNumber(saturation, other.saturation);
}
