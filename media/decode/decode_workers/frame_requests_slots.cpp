/*
 * Counts open decoders across threads with one number behind a mutex; each guard remembers whether
 * it owns one of the counted slots.
 */
#include "media/decode/decode_workers/frame_requests_slots.h"

#include <mutex>
#include <utility>

namespace {

struct SlotCounter {
    std::mutex mutex;
    int32_t in_use = 0;
};

SlotCounter& Slots() {
    static auto* const slots = new SlotCounter();
    return *slots;
}

}  // namespace

OpenSlotGuard::~OpenSlotGuard() { Release(); }

OpenSlotGuard::OpenSlotGuard(OpenSlotGuard&& other) noexcept : holds_(std::exchange(other.holds_, 0)) {}

OpenSlotGuard& OpenSlotGuard::operator=(OpenSlotGuard&& other) noexcept {
    if (this != &other) {
        // A slot already held goes back first; overwriting the flag would leave it counted for
        // good.
        Release();
        holds_ = std::exchange(other.holds_, 0);
    }
    return *this;
}

void OpenSlotGuard::Release() {
    if (!holds_) return;
    holds_ = 0;
    std::lock_guard<std::mutex> lock(Slots().mutex);
    --Slots().in_use;
}

bool TryTakeOpenSlot(OpenSlotGuard& guard) {
    if (guard.holds_) return true;
    std::lock_guard<std::mutex> lock(Slots().mutex);
    // Test and increment share one lock: with 3 slots in use and two fills asking, one gets the
    // fourth and the other false.
    if (Slots().in_use >= kMaxOpenSlots) return false;
    ++Slots().in_use;
    guard.holds_ = 1;
    return true;
}

int32_t OpenSlotsInUse() {
    std::lock_guard<std::mutex> lock(Slots().mutex);
    return Slots().in_use;
}
