#pragma once
// The record of the transport buttons drawn, which the playback toolbar's
// part of the interface snapshot reads: which icon each button showed and
// in which interface frame. Main thread.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

inline constexpr int kTransportButtonLogSlots = 32;

struct TransportButtonSlot {
    bool used = false;  // an empty slot has no id
    std::string id;
    int32_t icon_kind = 0;
    int32_t frame = 0;
    bool operator==(const TransportButtonSlot&) const = default;
};

using TransportButtonTable = std::array<TransportButtonSlot, kTransportButtonLogSlots>;

// The process's table. Slots are never emptied.
const TransportButtonTable& TransportButtonLog();

// Writes the first slot, in slot order, that is empty or already holds `id`;
// false (nothing written) when all slots hold other ids.
bool RecordTransportButton(std::string_view id, int32_t icon_kind, int32_t frame);

namespace detail {
void ClearTransportButtonLogForTest();
}  // namespace detail
