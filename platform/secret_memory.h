#pragma once
// Memory for secrets (passwords, tokens): whole pages of their own, kept out
// of crash reports and core dumps while they live and wiped before they are
// given back. A SecretString is a std::basic_string over such memory; texts
// shorter than the string's inline buffer never allocate, so callers reserve
// before they fill one (MakeSecretString does).
#include <cstddef>
#include <string>
#include <string_view>

// Page-backed storage registered with ExcludeFromDumps; zeroed on release.
void* AllocateSecretMemory(std::size_t bytes);
void ReleaseSecretMemory(void* memory, std::size_t bytes);

template <typename T>
struct SecretAllocator {
    using value_type = T;
    SecretAllocator() = default;
    template <typename U>
    SecretAllocator(const SecretAllocator<U>&) {}
    T* allocate(std::size_t count) { return static_cast<T*>(AllocateSecretMemory(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) { ReleaseSecretMemory(memory, count * sizeof(T)); }
    template <typename U>
    bool operator==(const SecretAllocator<U>&) const {
        return true;
    }
};

using SecretString = std::basic_string<char, std::char_traits<char>, SecretAllocator<char>>;

// A copy of `text` that always lives in secret memory (never inline).
SecretString MakeSecretString(std::string_view text);
