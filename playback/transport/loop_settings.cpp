/*
 * Keeps the loop record in a function-local static, built on first use.
 */
#include "platform/main_thread.h"
#include "playback/transport/loop_settings.h"

LoopSettings& PlaybackLoopSettings() {
    static LoopSettings settings;
    DOVRANE_MAIN_THREAD_STATIC(settings);
    return settings;
}
