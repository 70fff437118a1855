/*
 * Calls two sets of rules directly, with no window or player loop. A queue of handed-over path
 * lists has a fixed number of places and shortens an overlong list, and a pair of flags decides
 * whether an added file loads or only raises a notice.
 */
#include "app/media_panel/handed_over_files.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

TEST(HandedOverLists, WaitAtMost32ListsOf4096Paths) {
    testing::internal::CaptureStdout();
    std::deque<std::vector<std::string>> waiting;
    EXPECT_TRUE(KeepHandedOverList(waiting, std::vector<std::string>(kMostHandedOverPaths + 5, "/clip.mov")));
    EXPECT_EQ(waiting.front().size(), kMostHandedOverPaths);
    // Starts at 1 because the shortened list already holds one place, so the loop fills the queue
    // exactly and the next call is the first to be refused.
    for (std::size_t i = 1; i < kMostWaitingHandOvers; ++i) EXPECT_TRUE(KeepHandedOverList(waiting, {"/b.mov"}));
    EXPECT_FALSE(KeepHandedOverList(waiting, {"/one too many.mov"}));
    EXPECT_EQ(waiting.size(), kMostWaitingHandOvers);
    EXPECT_EQ(waiting.back(), std::vector<std::string>{"/b.mov"}) << "the lists keep their order";
    testing::internal::GetCapturedStdout();
}

TEST(HandedOverLists, AnAddedFileLoadsUnlessAPilotKeepsControl) {
    const FileAddedFlags none = PackFileAddedFlags(false, false);
    EXPECT_FALSE(none.load_first_row || none.notice);
    const FileAddedFlags own = PackFileAddedFlags(true, false);
    EXPECT_TRUE(own.load_first_row);
    EXPECT_FALSE(own.notice);
    const FileAddedFlags following = PackFileAddedFlags(true, true);
    EXPECT_FALSE(following.load_first_row);
    EXPECT_TRUE(following.notice);
}

}  // namespace
