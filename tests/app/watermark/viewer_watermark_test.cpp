// The viewer watermark's user-info text.
#include <gtest/gtest.h>

#include "app/watermark/viewer_watermark.h"

namespace {

TEST(ViewerWatermarkText, JoinsTrimmedPartsAndSkipsEmptyOnes) {
    EXPECT_EQ(JoinTrimmedNonEmpty({"  Ana Ruiz ", "", "IP: 10.0.0.7"}, " | "), "Ana Ruiz | IP: 10.0.0.7");
    // Parts of only spaces or tabs are empty once trimmed, so they leave no separator behind
    // either.
    EXPECT_EQ(JoinTrimmedNonEmpty({" ", "\t"}, " | "), "");
    EXPECT_EQ(JoinTrimmedNonEmpty({"a"}, " | "), "a");
}

}  // namespace
