#include "codec/kvor_simd.h"

#include <cstdlib>

#include "codec/kvor_half.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define KVOR_X86 1
#endif

namespace kvor {

bool kvorSimdEnabled() {
    static const bool enabled = [] {
        const char* value = std::getenv("KVOR_NO_SIMD");
        return value == nullptr || value[0] == '\0';
    }();
    return enabled;
}

KvorCpuFeatures kvorCpuFeatures() {
    static const KvorCpuFeatures features = [] {
        KvorCpuFeatures found;
#ifdef KVOR_X86
        __builtin_cpu_init();
        // The compiler's test for "avx" includes the operating system's saving
        // of the YMM state (XGETBV), as the vector paths need. Not every
        // compiler names F16C there, so its CPUID bit is read directly.
        found.avx = __builtin_cpu_supports("avx") != 0;
        unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
        found.f16c = found.avx && __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (ecx & bit_F16C) != 0;
#endif
        return found;
    }();
    return features;
}

namespace {

#ifdef KVOR_X86
__attribute__((target("avx,f16c"))) std::size_t ConvertRunsOf8(const float* floats, uint16_t* halves,
                                                               std::size_t count) {
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256 values = _mm256_loadu_ps(floats + i);
        const __m128i packed = _mm256_cvtps_ph(values, _MM_FROUND_TO_NEAREST_INT | _MM_FROUND_NO_EXC);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(halves + i), packed);
    }
    return i;
}
#endif

}  // namespace

void kvorFloatsToHalves(const float* floats, uint16_t* halves, std::size_t count) {
    std::size_t done = 0;
#ifdef KVOR_X86
    if (kvorSimdEnabled() && kvorCpuFeatures().f16c) {
        done = ConvertRunsOf8(floats, halves, count);
    }
#endif
    for (std::size_t i = done; i < count; ++i) {
        halves[i] = kvorFloatToHalf(floats[i]);
    }
}

}  // namespace kvor
