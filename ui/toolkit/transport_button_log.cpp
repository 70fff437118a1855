/*
 * Keeps one static table in which each button id holds a single slot, overwritten whenever that
 * button is recorded again.
 */
#include "platform/main_thread.h"
#include "ui/toolkit/transport_button_log.h"

namespace {
TransportButtonTable& Table() {
    static TransportButtonTable table;
    DOVRANE_MAIN_THREAD_STATIC(table);
    return table;
}
}  // namespace

const TransportButtonTable& TransportButtonLog() { return Table(); }

bool RecordTransportButton(std::string_view id, int32_t icon_kind, int32_t frame) {
    for (TransportButtonSlot& slot : Table()) {
        // Slots fill from the front, so reaching an unused one proves that `id` is not stored
        // further on.
        if (slot.used && slot.id != id) continue;
        slot.used = true;
        slot.id = std::string(id);
        slot.icon_kind = icon_kind;
        slot.frame = frame;
        return true;
    }
    return false;
}

namespace detail {
void ClearTransportButtonLogForTest() { Table() = TransportButtonTable{}; }
}  // namespace detail
