#pragma once
// The small square buttons at the right end of a panel window's top row: the
// copy, pin and one-line buttons. In a window with a title bar they sit in
// it; in a docked panel that draws its own header, in that header; counted
// from the right, slot 1 the rightmost. Main thread, within a window.
#include <cstdint>
#include <functional>

#include <imgui.h>
#include <imgui_internal.h>

// The button's square: `side` high, `slot`-th from the right of the title
// bar (or of the window's first row when it has none), or of the docked
// header when the window draws its own.
ImRect TitleButtonRect(const ImGuiWindow& window, const ImGuiStyle& style, float side, int32_t slot);

// Draws the button's picture into its square; `hovered` is true while the
// pointer is over it or it is held.
using TitleBarIcon = std::function<void(ImDrawList& draw, const ImRect& box, bool hovered)>;

// The button in `slot`, clipped to the window's outer rectangle, filled while
// hovered or held (`active` keeps the held colour on), with `icon` (none when
// empty) and the tooltip while hovered. `box`, when given, receives its
// square. True when pressed; nothing drawn and false in a window that skips
// its items.
bool TitleBarIconButton(const char* id, const TitleBarIcon& icon, int32_t slot, bool active, const char* tooltip,
                        ImRect* box = nullptr);
