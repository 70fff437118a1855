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

enum class PanelFlagsMode : int32_t { kEnterFullScreen = 0, kLeaveFullScreen = 1, kLeaveAutoHide = 2 };

// The panels' flags on entering full screen (all on), on leaving it (the
// saved flags in presentation mode, else the panels the layout word does not
// hide) and on leaving auto-hide (the panels the layout word does not hide).
PanelFlags PanelFlagsForFullScreen(PanelFlagsMode mode, const PanelFlags& saved, uint32_t layout, bool presentation);
