#pragma once
// An on/off option shown as a rounded pill with an icon and a label.
#include <cstdint>
#include <functional>

struct ImDrawList;
struct ImVec2;

// Draws the icon in the box p0..p1 in a colour.
using OptionToggleIcon = std::function<void(ImDrawList*, const ImVec2& p0, const ImVec2& p1, uint32_t colour)>;

// The toggle at the cursor, `width` x `height`: padding round(10 s'), the icon
// (`icon_size` square), a gap of round(6 s') and the label. Returns true when
// clicked in this frame.
bool DrawOptionToggle(const char* id, const char* label, bool on, float width, float height, float scale,
                      const OptionToggleIcon& icon, float icon_size);
