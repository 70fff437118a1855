/*
 * Creates track B's single record on first use and never frees it.
 */
#include "colour/track_input_space_choice.h"
#include "platform/main_thread.h"

TrackBInputSpaceKeep& TrackBInputSpace() {
    static auto* const keep = new TrackBInputSpaceKeep();
    DOVRANE_MAIN_THREAD_STATIC(keep);
    return *keep;
}
