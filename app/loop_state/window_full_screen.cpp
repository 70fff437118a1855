/*
 * Keeps one full screen state, created on first use and shared by reference.
 */
#include "app/loop_state/window_full_screen.h"

FullScreenState& WindowFullScreen() {
    static FullScreenState state;
    return state;
}
