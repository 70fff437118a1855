#pragma once
// Where the contact sheet's bar puts its eight items. A narrow sheet folds
// items into a "More" menu, least needed first: Match colors..., Paint,
// Auto-Reflow, Multi-Play, Size, the display modes, View, Order.
#include <array>
#include <cstdint>
#include <vector>

enum ContactSheetBarItem : int32_t {
    kBarDisplay = 0,
    kBarSize = 1,
    kBarMultiPlay = 2,
    kBarAutoReflow = 3,
    kBarOrder = 4,
    kBarView = 5,
    kBarMatch = 6,
    kBarPaint = 7,
};
inline constexpr int32_t kContactSheetBarItems = 8;

struct ContactSheetBarPlacement {
    int32_t item = 0;
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;  // from the bar's top-left
};

struct ContactSheetBarLayout {
    int32_t level = 0;
    bool too_wide = false;
    std::vector<ContactSheetBarPlacement> placed;
    std::vector<int32_t> in_more;  // in item order
    bool more = false;
    float more_x = 0.0f, more_y = 0.0f, more_size = 0.0f;
    float needed = 0.0f;
    float top = 0.0f, row_h = 0.0f, bar_h = 0.0f;
};

// `widths` are the items' natural widths, `scale` the interface scale.
ContactSheetBarLayout LayoutContactSheetBar(const std::array<float, kContactSheetBarItems>& widths, float available,
                                            float scale);
