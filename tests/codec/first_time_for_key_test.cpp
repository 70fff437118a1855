#include "codec/first_time_for_key.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FirstTimeForKey, NewOnceUntilTheSetOverflows) {
    EXPECT_TRUE(FirstTimeForKey("equiv|/a.kvbx|2"));
    EXPECT_FALSE(FirstTimeForKey("equiv|/a.kvbx|2"));
    EXPECT_TRUE(FirstTimeForKey("equiv|/a.kvbx|3")) << "another layer is another key";
    // Past 4096 keys the set starts over, so the first key is new again.
    for (int i = 0; i < 4097; ++i) FirstTimeForKey("filler|" + std::to_string(i));
    EXPECT_TRUE(FirstTimeForKey("equiv|/a.kvbx|2"));
}

}  // namespace
