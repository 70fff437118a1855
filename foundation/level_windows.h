#pragma once
// The five windows the interface level governs. At the Essential level a
// window is drawn only when it was opened there (its allowance), so that a
// window left open in the complete player does not crowd the review layout.
// Main thread.
#include <array>
#include <cstdint>

enum LevelWindowIndex : int32_t {
    kLevelWindowReviewSession = 0,
    kLevelWindowContactSheet = 1,
    kLevelWindowConsole = 2,
    kLevelWindowSessionReview = 3,
    kLevelWindowChat = 4,
    kLevelWindowCount = 5,
};

struct InterfaceLevelRecord {
    int32_t level = 1;                              // 0 essential, 1 complete
    std::array<bool, kLevelWindowCount> allowed{};  // opened at the Essential level
};

// The snapshot keys of the governed windows, by index.
const char* LevelWindowKey(int32_t index);

// True when `open` is set and the level is complete or the window's allowance
// is set. An index outside 0..4 is never shown.
bool PanelShownAtLevel(const InterfaceLevelRecord& record, int32_t index, bool open);

// The Window menu's item: at the complete level it flips `open`; at the
// Essential level it closes a window it allowed, and otherwise opens the
// window and allows it.
void TogglePanelAtLevel(InterfaceLevelRecord& record, int32_t index, bool& open);

// The record of this run: its level follows `StoreInterfaceLevel`.
InterfaceLevelRecord& TheInterfaceLevelRecord();
