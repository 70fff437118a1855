/*
 * Keeps one LoopSettings for the process, built on first call and shared by reference.
 */
#include "playback/loop_settings.h"

LoopSettings& PlaybackLoopSettings() {
    static LoopSettings settings;
    return settings;
}
