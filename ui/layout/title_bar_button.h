#pragma once
// The small square buttons at the right end of a panel window's top row: the
// copy, pin and one-line buttons. In a window with a title bar they sit in
// it; in a docked panel that draws its own header, in that header; counted
// from the right, slot 1 the rightmost. Also the same square button placed
// by its caller (the session bar's end button). Main thread, within a window.
#include <cstdint>

#include <imgui.h>
#include <imgui_internal.h>

#include "ui/toolkit/texture_info.h"

// The button's square: `side` high, `slot`-th from the right of the title
// bar (or of the window's first row when it has none), or of the docked
// header when the window draws its own.
ImRect TitleButtonRect(const ImGuiWindow& window, const ImGuiStyle& style, float side, int32_t slot);

// A square button over `box`, clipped to the window's outer rectangle, filled
// while hovered, held or `on`, with the tooltip while hovered. Its picture is
// one of `icon`'s, inset by 4 px × the interface scale (2 at least) and drawn
// in the theme's icon colours, accented while `on`: the hover picture while
// hovered, held or on when the icon has one, else the normal one; none when
// `icon` holds no texture. True when pressed; nothing drawn and false in a
// window that skips its items.
bool DrawIconToggleButton(const char* id, const IconTextures& icon, const ImRect& box, bool on, const char* tooltip);

// The same button in `slot` (`active` is its `on`); its picture is inset by
// 6 px in a title bar, by 4 px × the interface scale in a docked header. An
// icon without textures leaves the square to the caller, whom `box`, when
// given, tells where it is.
bool TitleBarIconButton(const char* id, const IconTextures& icon, int32_t slot, bool active, const char* tooltip,
                        ImRect* box = nullptr);
