// The frame numbers a burn-in shows.
#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "app/viewport/burn_in_frame_numbers.h"

namespace {

// The shown frame is the row's index added to its first number, while the file number is read from
// the name at that index. Index 2 gives 1000 + 2 = 1002 but the third name holds 1010; index 9
// lies past the four names, so both numbers are 1009.
TEST(BurnInFrameNumbers, ASequenceShowsItsFileNumberAMovieItsFrame) {
    // A sequence with a gap: its third file is 1010, while the row counts 1002.
    const SharedFileList files = std::make_shared<const std::vector<std::string>>(
        std::vector<std::string>{"/s/sh.1000.exr", "/s/sh.1001.exr", "/s/sh.1010.exr", "/s/sh_final.exr"});
    struct Case {
        const char* name;
        int32_t frame;
        bool movie;
        int32_t shown, file;
    } const cases[] = {
        {"a file after a gap", 2, false, 1002, 1010},
        {"a movie has no file numbers", 2, true, 1002, 1002},
        {"a name without digits keeps the frame", 3, false, 1003, 1003},
        {"past the list keeps the frame", 9, false, 1009, 1009},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BurnInFrameNumbers numbers = BurnInFrameNumbersFor(c.frame, 1000, c.movie, files);
        EXPECT_EQ(numbers.frame, c.shown);
        EXPECT_EQ(numbers.file_frame, c.file);
    }
    // A null list is accepted: 5 + 1 = 6.
    EXPECT_EQ(BurnInFrameNumbersFor(5, 1, false, nullptr).file_frame, 6);
    // The sum would overflow int32_t, so it is held at the largest value.
    EXPECT_EQ(BurnInFrameNumbersFor(std::numeric_limits<int32_t>::max(), 1001, true, nullptr).frame,
              std::numeric_limits<int32_t>::max());
}

}  // namespace
