#include "foundation/sequence_frame_digits.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

TEST(FrameDigitsTest, FollowsTheFrameDigitRule) {
    struct Case {
        const char* name;
        std::optional<FrameDigits> digits;
    };
    const std::vector<Case> cases = {
        {"plate.0001.exr", FrameDigits{6, 4, true}},
        {"shot_0101.exr", FrameDigits{5, 4, true}},
        {"plate0001.exr", FrameDigits{5, 4, false}},
        {"plate12.exr", std::nullopt},
        {"shot101.exr", std::nullopt},  // glued digits need 4 or more
        {"shotv012.exr", std::nullopt},
        {"shot_v012.exr", std::nullopt},
        {"comp_v0012.exr", std::nullopt},  // the digits end the version token
        {"comp_V0012.exr", std::nullopt},
        {"render_v003.1001.exr", FrameDigits{12, 4, true}},
        {"compv0012.exr", FrameDigits{5, 4, false}},  // "v" glued to a word is no version token
        {".0001", std::nullopt},
        {"frame0001.", std::nullopt},
        {"0042", std::nullopt},  // no extension, no frame number
        {"0042.dpx", FrameDigits{0, 4, true}},
        {"shot 7.png", FrameDigits{5, 1, true}},
        {"a-123456789.exr", FrameDigits{2, 9, true}},
        {"frame123456789.exr", FrameDigits{5, 9, false}},
        {"a-1234567890.exr", std::nullopt},  // 10 digits are no frame number
        {"noext", std::nullopt},
        {"plate.exr", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<FrameDigits> digits = FrameDigitsOfName(c.name);
        ASSERT_EQ(digits.has_value(), c.digits.has_value()) << c.name;
        std::size_t pos = 99, length = 99;
        EXPECT_EQ(FindSequenceFrameDigits(c.name, pos, length), digits.has_value()) << c.name;
        if (!digits) continue;
        EXPECT_EQ(digits->pos, c.digits->pos) << c.name;
        EXPECT_EQ(digits->length, c.digits->length) << c.name;
        EXPECT_EQ(digits->cleanly_separated, c.digits->cleanly_separated) << c.name;
        EXPECT_EQ(pos, c.digits->pos) << c.name;
        EXPECT_EQ(length, c.digits->length) << c.name;
    }
}

TEST(FrameDigitsTest, VersionTokensAreTheLastVAndDigitsStartingAWord) {
    std::size_t pos = 0, length = 0;
    ASSERT_TRUE(FindVersionToken("shot_v01_comp_V0012.exr", pos, length));
    EXPECT_EQ(std::string("shot_v01_comp_V0012.exr").substr(pos, length), "V0012");
    ASSERT_TRUE(FindVersionToken("report_2024_v3.pdf", pos, length));
    EXPECT_EQ(pos, 12u);
    EXPECT_EQ(length, 2u);
    ASSERT_TRUE(FindVersionToken("V12_plate.exr", pos, length));
    EXPECT_EQ(pos, 0u);
    EXPECT_FALSE(FindVersionToken("nov12", pos, length));
    EXPECT_FALSE(FindVersionToken("vector.exr", pos, length));

    EXPECT_EQ(VersionTokenOf("shot_V012.exr"), "v012");
    EXPECT_EQ(VersionTokenOf("plate.0001.exr"), "");
}

TEST(FrameDigitsTest, FrameNumbersAndSequenceKeysOfPaths) {
    EXPECT_EQ(FrameNumberOfName("/s/plate.0042.exr", false), 42u);
    EXPECT_EQ(FrameNumberOfName("plate.999999999.exr", false), 999999999u);
    EXPECT_EQ(FrameNumberOfName("/s/comp_v0012.exr", false), 0u);
    EXPECT_EQ(FrameNumberOfName("C:\\s.0001\\plate.exr", true), 0u);
    // A '\' separates only when asked to; otherwise one digit after it is glued.
    EXPECT_EQ(FrameNumberOfName("x\\7.exr", true), 7u);
    EXPECT_EQ(FrameNumberOfName("x\\7.exr", false), 0u);

    EXPECT_EQ(SequenceKeyOfPath("/s/a/shot.0001.exr"), "/s/a|shot..exr");
    EXPECT_EQ(SequenceKeyOfPath("/s/a/shot.0001.exr"), SequenceKeyOfPath("/s/a/shot.0250.exr"));
    EXPECT_EQ(SequenceKeyOfPath("/s/a/shot_v012.exr"), "/s/a|shot_v012.exr");
    EXPECT_EQ(SequenceKeyOfPath("D:\\shots\\a\\plate.0001.exr"), "D:\\shots\\a|plate..exr");
    EXPECT_EQ(SequenceKeyOfPath("/Shots/A/Plate.0001.EXR"), "/Shots/A|Plate..EXR");
    EXPECT_EQ(SequenceKeyOfPath("noext"), "|noext");
}

// A sequence is named for all its frames: the frame number and the mark
// before it go with the extension.
TEST(FrameDigitsTest, ASequenceIsNamedWithoutItsFrameNumber) {
    struct Case {
        const char* file;
        const char* name;
    };
    for (const Case& c :
         {Case{"sq010_sh030_plate_v001.1001.exr", "sq010_sh030_plate_v001"}, Case{"plate_0001.dpx", "plate"},
          Case{"plate 0001.exr", "plate"}, Case{"comp_v0012.exr", "comp_v0012"}, Case{"0001.exr", "0001"},
          Case{"clip.mov", "clip"}, Case{"noext", "noext"}}) {
        EXPECT_EQ(SequenceNameOfFile(c.file), c.name) << c.file;
    }
}

}  // namespace
