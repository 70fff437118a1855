#pragma once
// Shared decode slots of background movie fills: a fill opens a decoder for a
// movie only while it holds one of at most four slots, so background work
// never holds more decoders open than the machine can feed.
#include <cstdint>

inline constexpr int32_t kMaxOpenSlots = 4;

// Holds at most one slot; gives it back when destroyed. Move-only.
class OpenSlotGuard {
public:
    OpenSlotGuard() = default;
    ~OpenSlotGuard();
    OpenSlotGuard(OpenSlotGuard&& other) noexcept;
    OpenSlotGuard& operator=(OpenSlotGuard&& other) noexcept;
    OpenSlotGuard(const OpenSlotGuard&) = delete;
    OpenSlotGuard& operator=(const OpenSlotGuard&) = delete;

    bool HoldsSlot() const { return holds_ != 0; }
    // Gives the slot back now (also done by the destructor).
    void Release();

private:
    friend bool TryTakeOpenSlot(OpenSlotGuard& guard);
    uint8_t holds_ = 0;
};

// Takes a slot into the guard when fewer than four are in use; true when
// taken (also when the guard already held one: it keeps that one).
bool TryTakeOpenSlot(OpenSlotGuard& guard);

// Slots in use now.
int32_t OpenSlotsInUse();
