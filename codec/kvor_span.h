#pragma once
// The codec's non-owning view: a pointer and an element count, passed by value.
#include <cstddef>

namespace kvor {

template <typename T>
struct span {
    T* ptr = nullptr;
    std::size_t count = 0;

    constexpr span() = default;
    constexpr span(T* data, std::size_t size) : ptr(data), count(size) {}

    constexpr T* data() const { return ptr; }
    constexpr std::size_t size() const { return count; }
    constexpr bool empty() const { return count == 0; }
    constexpr T& operator[](std::size_t i) const { return ptr[i]; }
    constexpr T* begin() const { return ptr; }
    constexpr T* end() const { return ptr + count; }
};

}  // namespace kvor
