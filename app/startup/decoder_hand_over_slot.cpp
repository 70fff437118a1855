/*
 * The slot is allocated once and never freed, so it stays usable while other statics are destroyed
 * at exit.
 */
#include "app/startup/decoder_hand_over_slot.h"

DecoderHandOverSlot& DecoderHandOverSlotNow() {
    static auto* const slot = new DecoderHandOverSlot();
    return *slot;
}

std::optional<std::string> HeldHandOverKey() {
    DecoderHandOverSlot& slot = DecoderHandOverSlotNow();
    std::lock_guard<std::mutex> lock(slot.mutex);
    if (!slot.object) return std::nullopt;
    return slot.key;
}
