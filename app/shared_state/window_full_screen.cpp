/*
 * Holds the one full-screen state, built on first use.
 */
#include "app/shared_state/window_full_screen.h"
#include "platform/main_thread.h"

FullScreenState& WindowFullScreen() {
    static FullScreenState state;
    DOVRANE_MAIN_THREAD_STATIC(state);
    return state;
}
