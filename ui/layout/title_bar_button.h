#pragma once
// The small square buttons at the right end of a panel window's top row: the
// copy, pin and one-line buttons. In a window with a title bar they sit in
// it; in a docked panel that draws its own header, in that header; counted
// from the right, slot 1 the rightmost. Main thread, within a window.
#include <cstdint>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/toolkit/texture_info.h"

// The button's square: `side` high, `slot`-th from the right of the title
// bar (or of the window's first row when it has none), or of the docked
// header when the window draws its own.
ImRect TitleButtonRect(const ImGuiWindow& window, const ImGuiStyle& style, float side, int32_t slot);

// The button in `slot`, clipped to the window's outer rectangle, filled while
// hovered, held or `active`, with the tooltip while hovered. Its picture is
// one of `icon`'s, inset in the square and drawn in the theme's icon colours,
// accented while `active`: the hover picture while hovered, held or active
// when the icon has one, else the normal one; none when `icon` holds no
// texture (the caller then draws into `box`). `box`, when given, receives the
// square. True when pressed; nothing drawn and false in a window that skips
// its items.
bool TitleBarIconButton(const char* id, const IconTextures& icon, int32_t slot, bool active, const char* tooltip,
                        ImRect* box = nullptr);
