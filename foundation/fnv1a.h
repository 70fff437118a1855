#pragma once
// The 64-bit FNV-1a hash: each byte xor-ed in, then the value multiplied by the
// FNV prime. Cheap, stable across runs and platforms, and good enough for
// table keys and change stamps (never for anything that must resist forgery).
#include <cstddef>
#include <cstdint>
#include <string_view>

inline constexpr uint64_t kFnv1aOffsetBasis = 0xcbf29ce484222325ull;
inline constexpr uint64_t kFnv1aPrime = 0x100000001b3ull;

// Continues a hash over `size` bytes.
constexpr uint64_t Fnv1aAppend(uint64_t hash, const unsigned char* bytes, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        hash ^= bytes[i];
        hash *= kFnv1aPrime;
    }
    return hash;
}

// Continues a hash over the eight bytes of a value, least significant first.
constexpr uint64_t Fnv1aAppendUint64(uint64_t hash, uint64_t value) {
    for (int i = 0; i < 8; ++i) {
        hash ^= (value >> (8 * i)) & 0xFFu;
        hash *= kFnv1aPrime;
    }
    return hash;
}

// The hash of a text's bytes from the standard offset basis.
inline uint64_t Fnv1a64(std::string_view text) {
    return Fnv1aAppend(kFnv1aOffsetBasis, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}
