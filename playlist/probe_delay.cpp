/*
 * Blocks the calling thread for the delay set in the test hooks; zero or less does not sleep.
 */
#include "playlist/probe_delay.h"

#include <chrono>
#include <thread>

#include "platform/test_hooks.h"

void ApplyTestProbeDelay() {
    const int32_t delay = ActiveTestHooks().probe_delay_ms;
    if (delay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delay));
}
