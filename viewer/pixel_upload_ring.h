#pragma once
// Streams the CPU pixels of the frame on screen into its texture through two
// pixel-unpack buffers used in turn, so that copying into driver memory can
// overlap the drawing of the previous frame. Persistently mapped where the
// driver allows (never in the Intel safe mode), plain streaming buffers
// otherwise. Main thread only, through the viewer's GL table.
#include <cstdint>

struct PixelUploadRing {
    uint32_t buffers[2] = {0, 0};
    void* mapped[2] = {nullptr, nullptr};
    void* fences[2] = {nullptr, nullptr};
    uint64_t capacity = 0;
    int32_t current = 1;      // the buffer used last
    bool persistent = false;  // both buffers persistently mapped
    bool broken = false;      // a store failed: direct uploads from now on

    // Makes sure both buffers exist with at least `bytes` (rounded up to 4 KiB).
    void Reserve(uint64_t bytes);
    // Copies the bytes into the next buffer and leaves it bound as the
    // pixel-unpack buffer: true. False, with no buffer bound, when the caller
    // must upload from memory this time: the ring cannot store, or the next
    // buffer is still read by the card after the 33 ms wait (writing it then
    // would tear the picture being drawn).
    bool Upload(const void* bytes, uint64_t count);
    // After a texture upload from the ring: replaces the current buffer's
    // fence with a new one, so that the buffer is written again only once the
    // card has read it. Nothing without fence support.
    void Fence();
    // Deletes both buffers and fences; the context must be current.
    void Release();
};
