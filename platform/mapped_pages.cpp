/*
 * Serves large blocks from mmap and small ones from the heap. Blocks carry no mark of their
 * origin: release repeats the size test of allocation, so it must be given the same byte count.
 */
#include "platform/mapped_pages.h"

#include <algorithm>
#include <sys/mman.h>
#include <unistd.h>

std::size_t WholePagesOf(std::size_t bytes) {
    static const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, 4097 gives 8192. Zero counts as one byte because mmap refuses an empty
    // length.
    return (std::max<std::size_t>(bytes, 1) + page - 1) / page * page;
}

void* MapPages(std::size_t bytes) {
    void* memory = ::mmap(nullptr, WholePagesOf(bytes), PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return memory == MAP_FAILED ? nullptr : memory;
}

void UnmapPages(void* memory, std::size_t bytes) {
    if (memory != nullptr) ::munmap(memory, WholePagesOf(bytes));
}

void ReleasePages(void* memory, std::size_t bytes) {
    if (memory != nullptr && bytes > 0) ::madvise(memory, bytes, MADV_DONTNEED);
}

void* AllocateMappedBlock(std::size_t bytes) {
    if (bytes < kMappedBlockBytes) return ::operator new(bytes);
    void* memory = MapPages(bytes);
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
}

void ReleaseMappedBlock(void* memory, std::size_t bytes) {
    if (bytes < kMappedBlockBytes) {
        ::operator delete(memory);
        return;
    }
    UnmapPages(memory, bytes);
}

std::size_t StorageBytesOf(const MappedText& text) {
    // Short texts live inside the string; longer ones ask the allocator for
    // one byte more than their capacity.
    const std::size_t asked = text.capacity() + 1;
    // With a 32-byte string and 8-byte sizes the inline space is 16 bytes, so a capacity of 15
    // asks for 16 and adds no storage.
    if (asked <= sizeof(MappedText) - 2 * sizeof(std::size_t)) return sizeof(MappedText);
    return sizeof(MappedText) + (asked < kMappedBlockBytes ? asked : WholePagesOf(asked));
}
