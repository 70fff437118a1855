#pragma once
// Large buffers on pages of their own. A buffer freed back to the allocator
// may stay in its heap (and in the process's resident memory) for as long as
// anything smaller lives above it; pages mapped for one buffer go back to the
// system the moment it is freed. For buffers that come and go in bulk at
// someone else's pace, such as the lines a network client sends.
#include <cstddef>
#include <new>
#include <string>
#include <string_view>

// Blocks of at least this many bytes are mapped; smaller ones come from the heap.
inline constexpr std::size_t kMappedBlockBytes = 64 * 1024;

std::size_t WholePagesOf(std::size_t bytes);

// Readable and writable zeroed pages covering `bytes`; null when the system refuses.
void* MapPages(std::size_t bytes);
void UnmapPages(void* memory, std::size_t bytes);
// Gives the pages inside [memory, memory + bytes) back to the system; they
// read as zeros when touched again. `memory` is page aligned.
void ReleasePages(void* memory, std::size_t bytes);

void* AllocateMappedBlock(std::size_t bytes);  // throws std::bad_alloc
void ReleaseMappedBlock(void* memory, std::size_t bytes);

template <typename T>
struct MappedBlockAllocator {
    using value_type = T;
    MappedBlockAllocator() = default;
    template <typename U>
    MappedBlockAllocator(const MappedBlockAllocator<U>&) {}
    T* allocate(std::size_t count) { return static_cast<T*>(AllocateMappedBlock(count * sizeof(T))); }
    void deallocate(T* memory, std::size_t count) { ReleaseMappedBlock(memory, count * sizeof(T)); }
    template <typename U>
    bool operator==(const MappedBlockAllocator<U>&) const {
        return true;
    }
};

using MappedText = std::basic_string<char, std::char_traits<char>, MappedBlockAllocator<char>>;

// What a text costs while held: the string and its storage, whole pages when mapped.
std::size_t StorageBytesOf(const MappedText& text);
