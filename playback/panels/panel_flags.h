#pragma once
// The four panels that full screen and auto-hide take away and give back:
// whether each is on, and the layout word that remembers which of them the
// user had hidden. Plain values, no interface library.
#include <array>
#include <cstdint>

enum PanelSlot : int32_t { kPanelTimeline = 0, kPanelMedia = 1, kPanelInspector = 2, kPanelPaintTools = 3 };
using PanelFlags = std::array<bool, 4>;

// Bit i of the layout word is set while panel i is hidden.
inline constexpr uint32_t PanelBit(int32_t slot) { return 1u << slot; }

// The kinds of PanelOpenFlagsFor.
inline constexpr int32_t kPanelsEnterFullScreen = 0;
inline constexpr int32_t kPanelsLeaveFullScreen = 1;
inline constexpr int32_t kPanelsNeitherFullScreenNorAutoHide = 2;

// The panels that the user hid, read from the layout word.
PanelFlags HiddenByLayout(uint32_t layout);

// The panels' open flags: on entering full screen every panel (they slide in
// and out at the screen edges); on leaving it the saved flags while panels
// auto-hide, else the panels the user did not hide; while neither full
// screen nor auto-hide is on, the panels the user did not hide; for any
// other kind the saved flags unchanged.
PanelFlags PanelOpenFlagsFor(int32_t kind, const PanelFlags& saved, const PanelFlags& hidden, bool auto_hide_panels);
