// Starting a child when no thread can be made to fork it from.
#include <gtest/gtest.h>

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

}  // namespace
