#pragma once
// The tab bars and section headers of panels in the player's look, and the
// body each tab opens. The body records whether the panel's window had the
// focus or the mouse, so the tab's content (and the playback toolbar) can
// answer keys as the panel's own even inside its child windows.
//
// The interface library in use has no docking, so no panel has a docked
// header row of its own: a tab bar stays where its panel draws it.
#include <cstdint>

#include <imgui.h>

// Pushes the bar's item spacing and frame padding (from the panel tab-bar
// metrics) around the library's tab bar. False when the window skips its items.
// `right_room` pixels at the row's right end are left to buttons drawn there.
bool BeginThemedTabBar(const char* id, int flags, float right_room = 0.0f);
// Shows the short label of a panel name, the selected tab's text in the
// theme's text colour and the others dimmed, and underlines the selected tab
// in the accent colour. `flags` may ask to select the tab in this frame.
bool BeginThemedTabItem(const char* label, bool* open, int flags);
void EndThemedTabItem();
// Ends the bar. True when the header's panel menu acted, which needs a
// docked header row: always false here.
bool EndThemedTabBar();

// A collapsing section header: the library's header with its own label and
// background hidden, a rule under it, a chevron and the label in theme colours.
bool ThemedCollapsingHeader(const char* label, int flags);

// A tooltip whose window stays inside the main window, formatted as printf does.
void SetTooltipInMainViewport(const char* format, ...) IM_FMTARGS(1);

struct PanelTabHostState {
    bool focused = false;  // the hosting window or one of its children
    bool hovered = false;
};

// What PanelTabBarHeader recorded; cleared by ClosePanelTabBody.
const PanelTabHostState& PanelTabHost();

// Records the host's focus and hover, pushes the window's clip rectangle,
// begins the body child `child_id` at the cursor (the window's width, the
// remaining height, at least 1) and pushes the body's clip rectangle.
// Returns whether the child is visible; ClosePanelTabBody must follow either way.
bool PanelTabBarHeader(const char* child_id);
// Pops the clip rectangle, ends the child, pops the clip rectangle again and
// clears the recorded focus and hover.
void ClosePanelTabBody();

// Palette slots the themed tabs and headers draw with.
inline constexpr int kTabSelectedTextSlot = 7;
inline constexpr int kTabOtherTextSlot = 9;
inline constexpr int kTabUnderlineSlot = 11;
inline constexpr int kHeaderRuleSlot = 5;
inline constexpr int kHeaderHiddenSlot = 41;
inline constexpr int kHeaderHoveredSlot = 14;
