// The relay page's row picture: a 1920 x 1080 list thumbnail box-filtered to
// 160 x 90 and encoded as JPEG, against one plain pass over its pixels (the
// least any encoder must do). The goal is under 3 ms a picture.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "session/playlist_thumbs.h"

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

const std::vector<uint8_t>& Picture() {
    static const std::vector<uint8_t> rgba = [] {
        std::vector<uint8_t> made(static_cast<size_t>(kWidth) * kHeight * 4);
        for (size_t i = 0; i < made.size(); ++i) made[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
        return made;
    }();
    return rgba;
}

void BM_ThumbPixelsRead(benchmark::State& state) {
    const std::vector<uint8_t>& rgba = Picture();
    for (auto _ : state) benchmark::DoNotOptimize(std::accumulate(rgba.begin(), rgba.end(), uint64_t{0}));
}
BENCHMARK(BM_ThumbPixelsRead)->Unit(benchmark::kMillisecond);

void BM_EncodeThumbJpeg(benchmark::State& state) {
    const std::vector<uint8_t>& rgba = Picture();
    for (auto _ : state)
        benchmark::DoNotOptimize(EncodeThumbJpeg(rgba.data(), rgba.size(), kWidth, kHeight, kMostThumbBase64));
}
BENCHMARK(BM_EncodeThumbJpeg)->Unit(benchmark::kMillisecond);

}  // namespace
