#include "media/decode/proxy_output_size.h"

#include <algorithm>

namespace {
constexpr int32_t kLargestSide = 65536;
constexpr float kFullScale = 0.999999f;
}  // namespace

int32_t ProxyOutputSide(int32_t codedSide, float proxyScale) {
    int32_t side = std::clamp(codedSide, 1, kLargestSide);
    if (proxyScale < kFullScale) {
        // Even sides keep 4:2:0 conversions and GPU uploads simple.
        const int32_t reduced = static_cast<int32_t>(proxyScale * static_cast<float>(side)) & ~1;
        side = std::max(reduced, std::min(side, 2));
    }
    return std::max(side, 1);
}
