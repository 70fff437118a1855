#pragma once
// The tab bar of docked panels and the body each tab opens. The body records
// whether the panel's window had the focus or the mouse, so the tab's content
// can answer keys as the panel's own even inside its child windows.
#include <cstdint>

bool BeginThemedTabBar(const char* id, int flags);
// `flags` may ask to select the tab in this frame.
bool BeginThemedTabItem(const char* label, bool* open, int flags);
void EndThemedTabItem();
void EndThemedTabBar();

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
