#pragma once
// The 64-bit FNV-1a hash: each byte xor-ed in, then the value multiplied by the
// FNV prime. Cheap, stable across runs and platforms, and good enough for
// table keys and change stamps (never for anything that must resist forgery).
// Some of its values are kept in files and sent to peers: a change to any
// function here changes them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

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

// Continues a hash over the low `count` bytes of a value, least significant first.
constexpr uint64_t Fnv1aAppendLowBytes(uint64_t hash, uint64_t value, int count) {
    for (int i = 0; i < count; ++i) {
        hash ^= (value >> (8 * i)) & 0xFFu;
        hash *= kFnv1aPrime;
    }
    return hash;
}

constexpr uint64_t Fnv1aAppendUint32(uint64_t hash, uint32_t value) { return Fnv1aAppendLowBytes(hash, value, 4); }
constexpr uint64_t Fnv1aAppendUint64(uint64_t hash, uint64_t value) { return Fnv1aAppendLowBytes(hash, value, 8); }

// Continues a hash over the bytes of a plain value as memory holds them
// (this machine's byte order and any padding): for keys that stay in the process.
template <typename T>
uint64_t Fnv1aAppendValue(uint64_t hash, const T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    return Fnv1aAppend(hash, bytes, sizeof(T));
}

// Continues a hash over a text's bytes.
inline uint64_t Fnv1aAppendText(uint64_t hash, std::string_view text) {
    return Fnv1aAppend(hash, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// The hash of a text's bytes from the standard offset basis.
inline uint64_t Fnv1a64(std::string_view text) { return Fnv1aAppendText(kFnv1aOffsetBasis, text); }

// Not FNV-1a, and a different value from it: the same step over whole 8-byte
// words as memory holds them, then over the bytes left one by one. An eighth
// of the steps, for keys of the process hashed in bulk every frame.
inline uint64_t Fnv1aAppendWords(uint64_t hash, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    std::size_t i = 0;
    for (uint64_t word = 0; i + sizeof word <= size; i += sizeof word) {
        std::memcpy(&word, bytes + i, sizeof word);
        hash = (hash ^ word) * kFnv1aPrime;
    }
    return Fnv1aAppend(hash, bytes + i, size - i);
}
