#pragma once
// Layout helpers of the widget kit: the last item's rectangle, right
// alignment on a line, two blocks stacked in a panel and scaled pixels.
#include <imgui.h>

#include "model/item_rect.h"

// A first block centred above a second one in a panel.
struct StackedPairLayout {
    bool show_first = false;
    bool show_second = false;
    ImVec2 first_centre{0.0f, 0.0f};
    ImVec2 second_origin{0.0f, 0.0f};
    float top = 0.0f;
    float total_height = 0.0f;
};

// The last item's rectangle, marked as drawn. Inside a frame.
ItemRect LastItemRect();

// SameLine, then the cursor moved right so that an item of `width` ends
// `margin` before the content edge; never moved left of where SameLine put it.
void SameLineAlignRight(float width, float margin);

// Which of the two blocks fit, and where they go centred in `available`.
StackedPairLayout SplitPanelRects(ImVec2 available, ImVec2 first, ImVec2 second, float gap, float scale);

// round(px x s1).
float ScaledPx(float px, float scale);

// round(font size + round(4 s1) + round(14 s1) + round(6 s1)). Inside a context.
float StackedRowHeight(float scale);

// Before the "Media & Session" and "Timeline & Version Board" windows: the
// essential level keeps their vertical padding to round(4 s) at most and
// answers true (the caller pops the style value once the window is begun);
// the complete level pushes nothing and answers false.
bool EssentialPanelPadding();
