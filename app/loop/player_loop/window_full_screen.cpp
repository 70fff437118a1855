/*
 * Keeps one full-screen state, made on first call and shared by reference.
 */
#include "app/loop/player_loop/window_full_screen.h"

FullScreenState& WindowFullScreen() {
    static FullScreenState state;
    return state;
}
