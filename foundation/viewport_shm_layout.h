#pragma once
// The picture hand-over between the player and dovrane-stream: one shared
// section of a header page and two frame slots, and one event. Both programs
// read this file, so it holds only names, offsets and the geometry sums.
#include <atomic>
#include <cstddef>
#include <cstring>
#include <cstdint>
#include <string>

namespace viewport_shm {

inline constexpr uint32_t kMagic = 0x44535452;  // "DSTR"
inline constexpr uint32_t kVersion = 2;
inline constexpr uint64_t kHeaderBytes = 4096;
inline constexpr uint64_t kReservedBytes = 0x8001000;  // header + 2 slots of 4096 x 4096 x 4
inline constexpr uint32_t kMaxSide = 4096;
inline constexpr uint32_t kMaxStride = 20480;

// Offsets of the header words; every word sits at its natural alignment.
namespace off {
inline constexpr size_t magic = 0, version = 4, subscribers = 8, is_paused = 12, clip_fps = 16;
inline constexpr size_t width = 20, height = 24, stride = 28, pixel_format = 32, active_slot = 36;
inline constexpr size_t sequence = 40, frame_index = 48, pts_us = 56;
inline constexpr size_t slot0_offset = 64, slot1_offset = 72, slot_size = 80;
inline constexpr size_t player_pid = 88, generation = 92, picture_rect = 96;
inline constexpr size_t companion_pid = 112, heartbeat = 116, last_read_sequence = 120;
}  // namespace off

// POSIX names (one leading slash, no other) of the player with process id `pid`.
inline std::string SectionName(uint32_t pid) { return "/DovranePlayer_Viewport_SHM_" + std::to_string(pid); }
inline std::string EventName(uint32_t pid) { return "/DovranePlayer_Viewport_Event_" + std::to_string(pid); }

struct SlotGeometry {
    uint32_t width = 0, height = 0, stride = 0;
    uint64_t slot_size = 0, slot0_offset = 0, slot1_offset = 0;
    uint64_t committed_bytes = kHeaderBytes;  // header page + both slots
};

// Header words are read and written through atomics: the other program sees
// them from another processor, in the order each side writes them.
template <typename T>
inline std::atomic_ref<T> Word(unsigned char* base, size_t offset) {
    return std::atomic_ref<T>(*reinterpret_cast<T*>(base + offset));
}
template <typename T>
inline T Load(unsigned char* base, size_t offset) {
    return Word<T>(base, offset).load(std::memory_order_acquire);
}
template <typename T>
inline void Store(unsigned char* base, size_t offset, T value) {
    Word<T>(base, offset).store(value, std::memory_order_release);
}

inline uint64_t RoundUp(uint64_t value, uint64_t step) { return (value + step - 1) / step * step; }

// The geometry the player writes for a wanted size: each side clamped to
// 16..4096 and made even (rounded down), the stride a multiple of 64.
inline SlotGeometry GeometryFor(uint32_t wanted_width, uint32_t wanted_height) {
    auto side = [](uint32_t v) {
        v = v < 16 ? 16 : (v > kMaxSide ? kMaxSide : v);
        return v & ~1u;
    };
    SlotGeometry g;
    g.width = side(wanted_width);
    g.height = side(wanted_height);
    g.stride = static_cast<uint32_t>(RoundUp(uint64_t{g.width} * 4, 64));
    g.slot_size = uint64_t{g.stride} * g.height;
    g.slot0_offset = kHeaderBytes;
    g.slot1_offset = kHeaderBytes + RoundUp(g.slot_size, 4096);
    g.committed_bytes = g.slot1_offset + RoundUp(g.slot_size, 4096);
    return g;
}

}  // namespace viewport_shm
