/*
 * Matches the tick exactly and keeps no state, so a count that jumps over 50, 150 or 250 misses
 * that step.
 */
#include "app/layout/full_screen_test_step.h"

FullScreenTestStep FullScreenTestStepAt(int32_t tick) {
    switch (tick) {
        case 50: return FullScreenTestStep::kEnter;
        case 150: return FullScreenTestStep::kLeave;
        case 250: return FullScreenTestStep::kFinish;
        default: return FullScreenTestStep::kNothing;
    }
}
