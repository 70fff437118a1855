/*
 * Compares whole lines built from a matched count, a row count and a file name. When the counts
 * differ, both are named with the difference: 3 of 5 leaves 2. One match of one row reads "shot".
 */
#include "versions/cdl_shot_count_text.h"

#include <gtest/gtest.h>

namespace {

TEST(CdlShotCountText, CountsTheRowsThatFoundTheirCorrection) {
    struct Case {
        int32_t matched, rows;
        const char* text;
    };
    const Case cases[] = {
        {1, 1, "CDL grade.ccc: 1 shot"},
        {3, 3, "CDL grade.ccc: 3 shots"},
        {3, 5, "CDL grade.ccc: 3 of 5 shots (2 without a correction of their shot id)"},
        {0, 2, "CDL grade.ccc: 0 of 2 shots (2 without a correction of their shot id)"},
        {1200, 1201, "CDL grade.ccc: 1200 of 1201 shots (1 without a correction of their shot id)"},
    };
    for (const Case& c : cases) EXPECT_EQ(CdlShotCountText(c.matched, c.rows, "grade.ccc"), c.text);
}

}  // namespace
