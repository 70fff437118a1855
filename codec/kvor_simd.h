#pragma once
// The codec's vector paths: the switch that turns them off, the processor
// feature test, and the run conversion of floats to halves they serve.
#include <cstddef>
#include <cstdint>

namespace kvor {

struct KvorCpuFeatures {
    bool avx = false;
    bool f16c = false;
};

// True unless KVOR_NO_SIMD holds a non-empty value ("0" included). Read once.
bool kvorSimdEnabled();

// AVX when the processor and the operating system support it; F16C when that
// holds and the processor has F16C too. Computed once.
KvorCpuFeatures kvorCpuFeatures();

// Round to nearest, ties to even, as kvorFloatToHalf; runs of 8 use the
// processor's conversion when allowed. Non-NaN values convert identically on
// both paths.
void kvorFloatsToHalves(const float* floats, uint16_t* halves, std::size_t count);

}  // namespace kvor
