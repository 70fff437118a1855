#include "media/decode/proxies/proxy_output_size.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int32_t kLargestSide = 65536;
constexpr double kFullScale = 0.999999;
}  // namespace

int32_t CodedSide(int32_t side) { return std::clamp(side, 1, kLargestSide); }

int32_t ScaledDimension(int32_t n, double scale) {
    if (n <= 0) return 0;
    if (scale >= kFullScale) return n;
    // Even sides keep 4:2:0 conversions and GPU uploads simple.
    const auto reduced = static_cast<int32_t>(std::floor(static_cast<double>(n) * scale)) & ~1;
    return std::max(reduced, std::min(n, 2));
}
