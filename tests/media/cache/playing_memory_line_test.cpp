#include "media/cache/playing_memory_line.h"

#include <gtest/gtest.h>

namespace {

constexpr uint64_t kOneGiB = 1ull << 30;

TEST(FormatPlayingMemoryLine, NamesEachFigureThatIsKnown) {
    PlayingMemoryFigures f;
    f.cache_used = kOneGiB + kOneGiB / 5;
    f.cache_limit = 8 * kOneGiB;
    f.process_private = 2 * kOneGiB;
    f.refused_allocations = 3;
    EXPECT_EQ(FormatPlayingMemoryLine(f),
              "[Memory] playing: cache 1.2 of 8.0 GB, process 2.0 GB; refused allocations 3");
    f.shortage_cap = 4 * kOneGiB;
    f.system = {true, 32 * kOneGiB, 10 * kOneGiB, 0, 0, 0};
    f.vram_usage = kOneGiB / 2;
    f.vram_budget = 4 * kOneGiB;
    EXPECT_EQ(FormatPlayingMemoryLine(f),
              "[Memory] playing: cache 1.2 of 8.0 GB (held by the system's margin), process 2.0 GB; system: RAM free "
              "10.0 of 32.0 GB, margin 4.0 GB; VRAM 0.5 of 4.0 GB; refused allocations 3");
    f.system.commit_limit = 40 * kOneGiB;
    f.system.commit_free = 20 * kOneGiB;
    EXPECT_NE(FormatPlayingMemoryLine(f).find(", commit free 20.0 of 40.0 GB, margin"), std::string::npos);
}

TEST(PlayingMemoryLineDue, AtTheFirstPlayingCallThenEveryThirtySeconds) {
    double last = -1.0;
    EXPECT_FALSE(PlayingMemoryLineDue(false, 0.0, last));
    EXPECT_TRUE(PlayingMemoryLineDue(true, 5.0, last));
    EXPECT_FALSE(PlayingMemoryLineDue(true, 34.9, last));
    EXPECT_TRUE(PlayingMemoryLineDue(true, 35.0, last));
}

}  // namespace
