#include "platform/threads.h"
#include "tests/support/thread_name.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace threads_test {

std::string NameSeenBy(const std::string& requested) {
    std::string seen;
    std::thread([&] {
        SetCurrentThreadName(requested);
        seen = CurrentThreadName();
    }).join();
    return seen;
}

TEST(PlatformThreads, NamesTheCallingThreadCutToFifteenBytes) {
    EXPECT_EQ(NameSeenBy("qj-main"), "qj-main");
    EXPECT_EQ(NameSeenBy("exactly-15-char"), "exactly-15-char");
    // The system refuses 16 bytes or more; the cut keeps the name usable.
    EXPECT_EQ(NameSeenBy("qj-a-name-of-twenty"), "qj-a-name-of-tw");
}

TEST(PlatformThreads, UsableHardwareThreadsIsAtLeastOne) {
    EXPECT_GE(UsableHardwareThreads(), 1u);
}

}  // namespace threads_test
