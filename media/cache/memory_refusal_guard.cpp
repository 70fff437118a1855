/*
 * Runs `body` from its beginning again after each std::bad_alloc, until it returns or the running
 * flag drops. The flag is tested on both sides of the sleep, so a shutdown during the wait does
 * not start another pass.
 */
#include "media/cache/memory_refusal_guard.h"

#include <chrono>
#include <new>
#include <thread>

#include "foundation/running_flag.h"
#include "media/cache/frame_memory_refusal.h"

namespace {

// Kept per thread, so a guard on one thread does not turn away a guard on another.
thread_local bool inside_guard = false;

}  // namespace

bool RunWithMemoryRefusalGuard(const std::string& tag, const std::function<void()>& body) {
    if (inside_guard) return false;
    inside_guard = true;
    bool returned = false;
    while (!returned) {
        try {
            body();
            returned = true;
        } catch (const std::bad_alloc&) {
            HandleFrameMemoryRefusal(tag, -1, "", 0);
            if (!RunningFlag().load()) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            if (!RunningFlag().load()) break;
        }
    }
    inside_guard = false;
    return returned;
}
