/*
 * Decides which of five windows are drawn at the current interface level, from the caller's open
 * flag and the allowance kept in the level record. Indexes are range-checked before any array
 * access.
 */
#include "foundation/level_windows.h"
#include "platform/main_thread.h"

#include <cstddef>

namespace {

bool InRange(int32_t index) { return index >= 0 && index < kLevelWindowCount; }

}  // namespace

const char* LevelWindowKey(int32_t index) {
    static constexpr const char* kKeys[kLevelWindowCount] = {"review-session", "contact-sheet", "console",
                                                             "session-review", "chat"};
    return InRange(index) ? kKeys[index] : "";
}

bool PanelShownAtLevel(const InterfaceLevelRecord& record, int32_t index, bool open) {
    if (!open || !InRange(index)) return false;
    return record.level == 1 || record.allowed[static_cast<size_t>(index)];
}

void TogglePanelAtLevel(InterfaceLevelRecord& record, int32_t index, bool& open) {
    if (!InRange(index)) return;
    if (record.level == 1) {
        open = !open;
        return;
    }
    bool& allowed = record.allowed[static_cast<size_t>(index)];
    // A window left open from level 1 without an allowance is hidden here, so the first toggle
    // shows it and the second closes it. Closing leaves the allowance set.
    if (open && allowed) {
        open = false;
        return;
    }
    open = true;
    allowed = true;
}

InterfaceLevelRecord& TheInterfaceLevelRecord() {
    static InterfaceLevelRecord record;
    DOVRANE_MAIN_THREAD_STATIC(record);
    return record;
}
