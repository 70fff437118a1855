// Starting a child when no thread can be made to fork it from, and running
// one to its end with an input larger than its pipe holds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/companion_children.h"
#include "tests/support/no_room_for_threads.h"

namespace {

// The forking thread starts with the first child; when it cannot, the start
// fails with its reason instead of throwing out of the caller.
TEST(ChildStart, NoThreadToForkFromIsAnError) {
    // A fresh process, so that the forking thread has not started yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            testsupport::LeaveNoRoomForThreads();
            Child child;
            std::string error;
            const bool started = StartChild({"/bin/true"}, {}, {}, child, error);
            std::_Exit(!started && error.find("/bin/true") != std::string::npos ? 0 : 5);
        },
        ::testing::ExitedWithCode(0), "");
}

// The input goes in from the loop that reads the outputs: a child that echoes
// as it reads gets all of it, one that never reads is not waited on, and a
// run needs no thread of its own, so it works when none can start.
TEST(ChildStart, ARunFeedsItsInputWithoutAThreadOfItsOwn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string input(256 << 10, 'x');  // four times what a pipe holds
            // The forking thread runs from now on. (No other thread was made and
            // ended, whose cached stack a new thread could take.)
            Child warm;
            std::string error;
            if (!StartChild({"/bin/true"}, {}, {}, warm, error) || WaitChild(warm) != 0) std::_Exit(4);
            testsupport::LeaveNoRoomForThreads();
            const CollectedRun echoed = RunAndCollect({"/bin/cat"}, {}, input, std::chrono::seconds(30));
            if (echoed.exit_code != 0 || echoed.out != input) std::_Exit(5);
            const CollectedRun ignored = RunAndCollect({"/bin/true"}, {}, input, std::chrono::seconds(30));
            std::_Exit(ignored.exit_code == 0 && !ignored.timed_out ? 0 : 6);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
