#pragma once
// Small helpers the coders share: sample sizes and reads of half or float
// samples, little-endian fields (the codec runs on little-endian hosts), and
// per-thread scratch vectors that only grow.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "codec/kvor_half.h"

namespace kvor {

// 2 for half (1), 4 for float (2), 0 for any other sample type.
inline std::size_t KvorBytesPerSample(uint16_t sampleType) { return sampleType == 1 ? 2u : sampleType == 2 ? 4u : 0u; }

template <typename T>
T KvorLoad(const uint8_t* at) {
    T value;
    std::memcpy(&value, at, sizeof value);
    return value;
}

template <typename T>
void KvorStore(uint8_t* at, T value) {
    std::memcpy(at, &value, sizeof value);
}

// Sample `index` of half (1) or float (2) samples, as a float.
inline float KvorReadSample(const uint8_t* samples, std::size_t index, uint16_t sampleType) {
    if (sampleType == 1) return kvorHalfToFloat(KvorLoad<uint16_t>(samples + index * 2));
    return KvorLoad<float>(samples + index * 4);
}

template <typename T>
void KvorGrow(std::vector<T>& scratch, std::size_t size) {
    if (scratch.size() < size) scratch.resize(size);
}

}  // namespace kvor
