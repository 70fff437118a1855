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

// What one frame of the bars hands the canvas (1 to 5, 9 and 11 are carried
// out by the canvas; 6, 7, 8 and 10 are settings the bars apply themselves).
enum ContactSheetBarAction : int32_t {
    kBarNoAction = 0,
    kBarPlaybackOrder = 1,
    kBarTidyUp = 2,
    kBarApplyOrder = 3,
    kBarResetZoom = 4,
    kBarFitAll = 5,
    kBarFlipLabels = 6,
    kBarFlipBadges = 7,
    kBarSlicesPerClip = 8,  // the value is the count
    kBarOpenAutoMatch = 9,
    kBarFlipPaint = 10,
    kBarMarkSelected = 11,  // the value is the status
};

// What the selection bar under the bar was asked this frame.
struct ContactSheetSelectionChoice {
    int32_t status = -1;  // 0 Pending, 1 Approved, 2 Not Approved; -1 none
    bool apply_order = false;
    bool deselect_all = false;
};

// The code the canvas carries out: a chosen status (11, with `status` set),
// else the selection bar's "Apply Order to Playlist" (3), else the bar's own
// code when the canvas has something to do with it, else 0.
int32_t ContactSheetBarsCode(int32_t bar_code, const ContactSheetSelectionChoice& chosen, int32_t& status);

// The classic header's height at interface scale `scale` with font size
// `font_size`: the canvas's grid starts this far down plus 24.
float ContactSheetHeaderHeight(float scale, float font_size);
// How far the themed bar and the selection bar reach past the classic
// header, which the canvas region's top moves down by; 0 when they do not.
float ContactSheetBarInset(float scale, float font_size);
