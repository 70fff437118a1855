/*
 * Checks that OnMainThread tells the first thread from a worker, and that a static guarded by
 * DOVRANE_MAIN_THREAD_STATIC ends the process when a worker touches it.
 */
#include "platform/main_thread.h"
#include "platform/threads.h"
#include "tests/support/skip_kind.h"

#include <gtest/gtest.h>

#include <thread>

namespace main_thread_test {

bool OnMainThreadFrom(bool worker) {
    if (!worker) return OnMainThread();
    // Starts as the wrong answer for a worker, so a lambda that wrote nothing would fail the test.
    // The join makes the read below free of a race.
    bool seen = true;
    std::thread([&] { seen = OnMainThread(); }).join();
    return seen;
}

// A panel's state between frames, as the interface keeps it.
int CountedFrames() {
    static int frames = 0;
    DOVRANE_MAIN_THREAD_STATIC(frames);
    return ++frames;
}

TEST(MainThread, IsTheFirstThreadAlone) {
    EXPECT_TRUE(OnMainThreadFrom(false));
    EXPECT_FALSE(OnMainThreadFrom(true));
    EXPECT_TRUE(OnMainThreadFrom(false)) << "a worker's answer is its own";
}

TEST(MainThreadDeathTest, AStaticTouchedFromAWorkerStopsWithItsFileAndLine) {
#if !DOVRANE_MAIN_THREAD_CHECKS
    SKIP_BY_DESIGN() << "this tree builds without the main thread's check";
#endif
    // Runs the dying statement in a freshly started copy of the program, which suits a statement
    // that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_GE(CountedFrames(), 1) << "the main thread passes";
    EXPECT_DEATH(std::thread([] {
                     // Named before the touch, because the expected message quotes the thread's
                     // name.
                     SetCurrentThreadName("qj-test-worker");
                     CountedFrames();
                 }).join(),
                 "main_thread_test\\.cpp:[0-9]+: the main thread's static \"frames\" was touched from thread "
                 "\"qj-test-worker\"");
}

}  // namespace main_thread_test
