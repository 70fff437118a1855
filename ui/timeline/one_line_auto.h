#pragma once
// When the timeline is one line and what height it asks its split for. One
// record for the process keeps each level's choice, the height the level's
// full timeline last had, and the press and countdown state the rule needs
// across frames. Main thread; not saved between runs.
#include <cstdint>

struct OneLineAutoRecord {
    bool one_line[2] = {false, false};    // per level: 0 Essential, 1 Complete
    float full_height[2] = {0.0f, 0.0f};  // 0: none remembered
    int32_t last_level = -1;
    bool mouse_was_down = false;
    float press_height = 0.0f;
    int32_t countdown = 0;  // frames the choice is held for a window that is not resizable
    bool last_resizable = false;
};
OneLineAutoRecord& OneLineAuto();

struct OneLineAutoInput {
    int32_t level = 1;
    float panel_height = 0.0f;
    float full_minimum = 0.0f;
    float one_line_height = 0.0f;
    float default_full = 0.0f;
    bool mouse_down = false;
    // The window is the only one on its side of a split above and below.
    bool resizable = false;
    float thumbs_minimum = 0.0f;
    float hysteresis = 0.0f;
};
struct OneLineAutoOutcome {
    bool one_line = false;
    float request = 0.0f;  // the height to give the panel; 0: leave it
};
// One call a frame outside full screen; the level's choice is stored.
OneLineAutoOutcome UpdateOneLineAuto(const OneLineAutoInput& in);

// A toggle in full screen, or full screen itself: the rule holds the choice
// for 8 frames when the window it last saw was resizable, so the split that
// comes back does not undo it before its height settles.
void HoldOneLineChoice(int32_t level);
// The level's choice (any level other than 0 counts as Complete).
bool OneLineLevelChoice(int32_t level);
void SetOneLineLevelChoice(int32_t level, bool on);
// The height the level's full timeline opens at again: the largest of the
// thumbs minimum, the full minimum and the remembered height (`default_full`
// when none is remembered).
float OneLineFullHeightBack(int32_t level, float thumbs_minimum, float full_minimum, float default_full);
