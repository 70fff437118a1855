#pragma once
// The controls of the timeline toolbar, the group each belongs to, and the
// review decisions shown by the one-line toolbar's status buttons.
#include <cstdint>
#include <string>
#include <vector>

// Control ids (TlControl).
enum TlControl : int32_t {
    kTlFps = 0,
    kTlPixelAspect = 1,
    kTlAbMode = 2,
    kTlBrush = 3,
    kTlText = 4,
    kTlArrow = 5,
    kTlShape = 6,
    kTlPreviousMedia = 7,
    kTlStepBackward = 8,
    kTlPlayReverse = 9,
    kTlPlayPause = 10,
    kTlStepForward = 11,
    kTlNextMedia = 12,
    kTlLoopMode = 13,
    kTlMuteAudio = 14,
    kTlLaserPointer = 15,
    kTlSelect = 16,
    kTlZoomMode = 17,
    kTlFlipRotate = 18,
    kTlResetPan = 19,
    kTlFullscreen = 20,
    kTlWatermark = 21,
    kTlAbSegmented = 22,
    kTlCounter = 23,
    kTlPaintBar = 24,
    kTlStatus = 25,
};
inline constexpr int32_t kTlControlCount = 26;
// Controls 0..21 carry a menu label, a shortcut text and a checked flag.
inline constexpr int32_t kTlLabelledControlCount = 22;

// Groups, left to right as the toolbar shows them.
inline constexpr int32_t kTlGroupAnnotate = 0;
inline constexpr int32_t kTlGroupView = 1;
inline constexpr int32_t kTlGroupPlayback = 2;
inline constexpr int32_t kTlGroupCompare = 3;
inline constexpr int32_t kTlGroupCount = 4;

// The name shown in the More menu when no label is given; "" for other ids.
std::string ToolbarControlName(int32_t control);

// The control's icon name ("fps", "px", "ab", ... "status"), which also names
// it in the interface snapshot; "" for other ids.
std::string TlControlIconName(int32_t control);

// A group's controls in order; empty for any other group.
const std::vector<int32_t>& ToolbarGroupIds(int32_t group);

// 3 for the one-line controls 24 and 25, else the group holding the control,
// else 4.
int32_t ToolbarGroupOf(int32_t control);

// The toolbar's order of controls: by group (ToolbarGroupOf) x 100 + the
// control's place in its group's list (0 when not listed there).
bool ToolbarOrderLess(int32_t a, int32_t b);

// The paint tools (Brush, Text, Arrow, Shape) are disabled while painting is.
bool IsPaintToolControl(int32_t control);

// Review decisions of a row.
inline constexpr int32_t kDecisionPending = 0;
inline constexpr int32_t kDecisionApproved = 1;
inline constexpr int32_t kDecisionNotApproved = 2;

// "Approved" for 1, "Not Approved" for 2, "Pending" for 0 and any other value.
const char* DecisionName(int32_t decision);

// Theme colours of a decision button: the fill and the outline (also used for
// the icon of the current decision). Approved 381/382, Not Approved 377/378,
// any other value 379/380 (the Pending colours).
struct DecisionColours {
    int fill = 379;
    int outline = 380;
};
DecisionColours DecisionColoursOf(int32_t decision);
