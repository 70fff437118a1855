/*
 * Checks the plain text helpers that label a playlist: a title from a path, a summed length as a
 * timecode, a rounded duration, joined facts and a text cut to a pixel width. Each helper is
 * called with literal input and its result compared with the exact text, so a changed separator,
 * plural or rounding shows at once. The cutting tests pass in their own measuring function, which
 * lets the expected cuts be worked out by hand without a font.
 */
#include "playlist/summary_texts.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Spelled as its UTF-8 bytes, so the expected text does not depend on the encoding the compiler
// assumes for the source.
const std::string kDot = "\xC2\xB7";

// "a | b" written with the real middle dot.
std::string Sep(const std::string& a, const std::string& b) { return a + " " + kDot + " " + b; }

TEST(PlaylistTitleFromPath, NamesTheFileWithoutFoldersOrItsLastExtension) {
    struct Case {
        const char* path;
        const char* title;
    };
    // The name starts after the last slash of either kind, then loses its last extension only. A
    // dot that opens the name is no extension, so ".hidden" stays whole, and a path with nothing
    // after its last slash gets the fallback title.
    const Case cases[] = {
        {"", "Untitled playlist"},
        {"/reviews/day1.v2.qjl", "day1.v2"},
        {"C:\\reviews\\day1.v2.qjl", "day1.v2"},
        {"/mixed\\seps/final.qjl", "final"},
        {"/reviews/.hidden", ".hidden"},
        {"/reviews/x.", "x"},
        {"/reviews/", "Untitled playlist"},
        {"C:\\reviews\\", "Untitled playlist"},
        {"plain", "plain"},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaylistTitleFromPath(c.path), c.title) << c.path;
}

TEST(PlaylistLengthSummary, SumsKnownRowsAtTheFirstKnownRate) {
    // The row of 0 frames adds no length, yet it still counts among the 3 shots as well as being
    // the 1 unknown.
    const PlaylistLengthSummaryResult mixed = PlaylistLengthSummary({{48, 24.0}, {0, 25.0}, {60, 30.0}});
    EXPECT_EQ(mixed.text, Sep(Sep("3 shots", "00:00:04:00"), "1 unknown"));
    EXPECT_EQ(mixed.entry_count, 3);
    EXPECT_EQ(mixed.unknown_count, 1);
    // Rows are converted to the base rate before they are added: 48 frames at 24 stay 48, and 60
    // frames at 30 last 2 s, which is another 48.
    EXPECT_EQ(mixed.total_frames, 96);
    EXPECT_DOUBLE_EQ(mixed.base_rate, 24.0);

    // One row takes the singular, and with no unknown row that part of the text is left out
    // altogether.
    EXPECT_EQ(PlaylistLengthSummary({{25, 25.0}}).text, Sep("1 shot", "00:00:01:00"));

    const PlaylistLengthSummaryResult empty = PlaylistLengthSummary({});
    EXPECT_EQ(empty.text, Sep("0 shots", "00:00:00:00"));
    // With no row to take a rate from, the base rate falls back to 24.
    EXPECT_DOUBLE_EQ(empty.base_rate, 24.0);
}

TEST(PlaylistLengthSummary, WritesHoursMinutesAndLeftoverFrames) {
    // 1 h 1 min 1 s and 5 frames at 25 fps, then a second row at an unusable
    // rate counted at 24 (1 s), written at the base rate of 25.
    const int32_t frames = (3600 + 60 + 1) * 25 + 5;
    const PlaylistLengthSummaryResult result = PlaylistLengthSummary({{frames, 25.0}, {24, 0.0}});
    EXPECT_EQ(result.text, Sep("2 shots", "01:01:02:05"));
    // The second row's 24 frames last 1 s, which is 25 frames at the base rate. The sum is 3662 s
    // and 5 frames, hence 01:01:02:05.
    EXPECT_EQ(result.total_frames, frames + 25);
}

TEST(PlaylistLengthSummary, UnusableRatesCountAtTwentyFour) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // NaN fails every ordered comparison and infinity passes a plain "greater than zero", so both
    // are tried beside zero and a negative rate.
    for (double rate : {0.0, -30.0, nan, inf}) {
        const PlaylistLengthSummaryResult result = PlaylistLengthSummary({{48, rate}});
        EXPECT_DOUBLE_EQ(result.base_rate, 24.0) << rate;
        EXPECT_EQ(result.text, Sep("1 shot", "00:00:02:00")) << rate;
    }
}

TEST(PlaylistDurationText, RoundsToWholeSecondsAndPicksTheUnit) {
    struct Case {
        int32_t clips;
        double seconds;
        std::string text;
    };
    // Rounding comes before the choice of unit: 59.5 becomes 60 and so reads "1 min 00 s", never
    // "60 s". From an hour up the seconds are dropped: 3725 s is 1 h 2 min 5 s.
    const Case cases[] = {
        {0, 100.0, "Empty playlist"},
        {-2, 100.0, "Empty playlist"},
        {1, 59.4, Sep("1 clip", "59 s")},
        {2, 59.5, Sep("2 clips", "1 min 00 s")},
        {12, 245.0, Sep("12 clips", "4 min 05 s")},
        {3, 3599.4, Sep("3 clips", "59 min 59 s")},
        {3, 3725.0, Sep("3 clips", "1 h 02 min")},
        {1, -5.0, Sep("1 clip", "0 s")},
        {1, std::numeric_limits<double>::quiet_NaN(), Sep("1 clip", "0 s")},
    };
    for (const Case& c : cases) EXPECT_EQ(PlaylistDurationText(c.clips, c.seconds), c.text) << c.seconds;
}

TEST(JoinFactsLine, JoinsTwoOrThreeTexts) {
    EXPECT_EQ(JoinFactsLine("1920x1080", "24", "ignored", false), Sep("1920x1080", "24"));
    EXPECT_EQ(JoinFactsLine("1920x1080", "24", "ProRes", true), Sep(Sep("1920x1080", "24"), "ProRes"));
}

// Every byte 10 pixels wide, so a character's width shows how it was cut.
float TenPerByte(std::string_view text) { return 10.0f * static_cast<float>(text.size()); }

TEST(TruncateToWidth, CutsAtTheEndWithAnEllipsis) {
    struct Case {
        const char* text;
        float width;
        const char* result;
    };
    const Case cases[] = {
        {"", 5.0f, ""},
        {"shot_010", 0.0f, "shot_010"},   // no width: left alone
        {"shot_010", 80.0f, "shot_010"},  // fits exactly
        {"shot_010", 79.0f, "shot..."},   // 40 + 30 fits, 50 + 30 does not
        {"shot_010", 30.0f, "..."},       // only the ellipsis is left
        {"shot_010", 35.0f, "..."},       // no character fits beside it
        {"shot_010", 40.0f, "s..."},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncateToWidth(c.text, c.width, TenPerByte), c.result) << c.width;
}

TEST(TruncateToWidth, NeverCutsInsideACharacter) {
    const std::string accented = "\xC3\xA9\xC3\xA8\xC3\xA0";  // three two-byte letters, 60 px
    // 30 for "..." leaves 25: one letter (20) fits, a byte more would split the second.
    EXPECT_EQ(TruncateToWidth(accented, 55.0f, TenPerByte), "\xC3\xA9...");
    // Beside the 30 px ellipsis 19 px remain, one short of the first letter's 20.
    EXPECT_EQ(TruncateToWidth(accented, 49.0f, TenPerByte), "...");
    // Every cut of a longer mixed text ends on a character boundary.
    const std::string mixed =
        "a\xE2\x82\xAC"
        "b\xF0\x9F\x8E\xAC"
        "c";
    // The text is 1 + 3 + 1 + 4 + 1 = 10 bytes, 100 px wide, so each width in this range forces a
    // cut and the result ends in the ellipsis.
    for (float width = 31.0f; width < 100.0f; width += 1.0f) {
        const std::string cut = TruncateToWidth(mixed, width, TenPerByte);
        // Stops the test before the subtraction below could wrap around on a result shorter than
        // the ellipsis.
        ASSERT_GE(cut.size(), 3u);
        const std::string prefix = cut.substr(0, cut.size() - 3);
        EXPECT_EQ(mixed.compare(0, prefix.size(), prefix), 0);
        if (prefix.size() < mixed.size()) {
            // UTF-8 continuation bytes have 10 as their top bits. If the first byte left out is
            // one of them, the cut fell inside a character. At 55 px only "a" is kept, and the
            // next byte, 0xE2, starts a character.
            EXPECT_NE(static_cast<unsigned char>(mixed[prefix.size()]) & 0xC0u, 0x80u) << width;
        }
    }
}

}  // namespace
