/*
 * Checks the conversion of frame numbers to timecode text in two ways, then the short time and
 * fraction labels. A table pins known texts at the common rates, including the frames on either
 * side of a minute boundary. A long run then formats consecutive frames and reads each text back
 * through a parser written here, so an error in the formatter is not repeated in the check.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "model/timecode.h"
#include "playback/timecode/timecode_texts.h"

namespace {

// `drop` is what the caller asks for, not what comes out: at 24, 25, 30, 50 and 60 a true value
// still gives a text with colons only.
struct TimecodeCase {
    int64_t frame;
    double fps;
    bool drop;
    const char* text;
};

// Known frame -> timecode tables at the common rates.
TEST(TimecodeTables, FramesGiveTheKnownTexts) {
    // The hours do not wrap at a day: 24 * 3600 * 100 frames at 24 read as hour 100.
    const TimecodeCase cases[] = {
        // 23.976 counts as 24 and has no drop-frame form.
        {0, 23.976, false, "00:00:00:00"},
        {23, 23.976, false, "00:00:00:23"},
        {24, 23.976, true, "00:00:01:00"},
        {86400, 24000.0 / 1001.0, false, "01:00:00:00"},
        {1439, 24.0, false, "00:00:59:23"},
        {1440, 24.0, true, "00:01:00:00"},
        {86399, 24.0, false, "00:59:59:23"},
        {24 * 3600 * 100, 24.0, false, "100:00:00:00"},
        {24, 25.0, false, "00:00:00:24"},
        {1500, 25.0, true, "00:01:00:00"},
        {90000, 25.0, false, "01:00:00:00"},
        // 29.97 drop-frame: numbers 00 and 01 skipped each minute but the tenth.
        {1799, 29.97, true, "00:00:59;29"},
        {1800, 29.97, true, "00:01:00;02"},
        {3597, 29.97, true, "00:01:59;29"},
        {3598, 29.97, true, "00:02:00;02"},
        {17981, 29.97, true, "00:09:59;29"},
        {17982, 29.97, true, "00:10:00;00"},
        {19781, 29.97, true, "00:10:59;29"},
        {19782, 29.97, true, "00:11:00;02"},
        {107892, 30000.0 / 1001.0, true, "01:00:00;00"},
        {1800, 29.97, false, "00:01:00:00"},  // non-drop at 29.97 counts 30 a second
        {1800, 30.0, false, "00:01:00:00"},
        {1800, 30.0, true, "00:01:00:00"},  // 30 has no drop form
        {107999, 30.0, false, "00:59:59:29"},
        {3000, 50.0, true, "00:01:00:00"},
        {49, 50.0, false, "00:00:00:49"},
        // 59.94 drop-frame: numbers 00 to 03 skipped.
        {3599, 59.94, true, "00:00:59;59"},
        {3600, 59.94, true, "00:01:00;04"},
        {35964, 59.94, true, "00:10:00;00"},
        {215784, 60000.0 / 1001.0, true, "01:00:00;00"},
        {3600, 59.94, false, "00:01:00:00"},
        {3600, 60.0, true, "00:01:00:00"},
        {215999, 60.0, false, "00:59:59:59"},
        // No usable rate counts at 24.
        {24, 0.0, false, "00:00:01:00"},
        {24, -5.0, false, "00:00:01:00"},
        {24, 0.3, false, "00:00:01:00"},
    };
    for (const TimecodeCase& c : cases) {
        EXPECT_EQ(FormatTimecode(c.frame, c.fps, c.drop), c.text)
            << c.frame << " at " << c.fps << (c.drop ? " drop" : "");
    }
}

// Reads a timecode back into its frame by the SMPTE rule, so every frame of a
// long run can be checked to name itself and no dropped number appears.
int64_t FrameOf(const std::string& text, int64_t nominal, bool drop) {
    unsigned h = 0, m = 0, s = 0, f = 0;
    char separator = 0;
    // %c takes whichever separator stands before the frames, so the next line can insist on the
    // right one. The -1 of a failed read never equals a tested frame, as those start at 0.
    if (std::sscanf(text.c_str(), "%u:%u:%u%c%u", &h, &m, &s, &separator, &f) != 5) return -1;
    if (separator != (drop ? ';' : ':') || m >= 60 || s >= 60 || f >= nominal) return -1;
    const int64_t minutes = 60 * int64_t{h} + m;
    // 30 / 15 gives 2 skipped numbers a minute, 60 / 15 gives 4.
    const int64_t dropped = drop ? nominal / 15 : 0;
    if (drop && s == 0 && m % 10 != 0 && f < dropped) return -1;
    // Counts as if no number were skipped, then takes off the skipped ones, with every tenth
    // minute exempt. 00:10:00;00 at 30 is 18000 - 2 * (10 - 1) = 17982.
    return (minutes * 60 + s) * nominal + f - dropped * (minutes - minutes / 10);
}

TEST(TimecodeTables, EveryFrameOfElevenMinutesReadsBack) {
    struct Rate {
        double fps;
        int64_t nominal;
        bool drop;
    };
    const Rate rates[] = {{23.976, 24, false}, {24, 24, false}, {25, 25, false},   {29.97, 30, true},
                          {30, 30, false},     {50, 50, false}, {59.94, 60, true}, {60, 60, false}};
    for (const Rate& rate : rates) {
        // Eleven minutes take in the tenth, which skips nothing, and the start of the eleventh,
        // which skips again: 19800 frames at 30, past the boundary at 19782.
        const int64_t frames = rate.nominal * 60 * 11;
        for (int64_t frame = 0; frame < frames; ++frame) {
            // Drop-frame is asked for at every rate; `rate.drop` says where it should take effect.
            const std::string text = FormatTimecode(frame, rate.fps, true);
            if (FrameOf(text, rate.nominal, rate.drop) != frame) {
                ADD_FAILURE() << frame << " at " << rate.fps << " gave " << text;
                break;
            }
        }
    }
}

TEST(TimecodeTexts, ShortTimecodeDropsFramesAndEmptyHours) {
    EXPECT_EQ(ShortTimecodeText(0, 24.0, false), "00:00");
    EXPECT_EQ(ShortTimecodeText(24 * 83 + 12, 24.0, false), "01:23");
    // One hour is 107892 frames; the 3604 left over read 00:02:00;08, as minute two starts at
    // 3598.
    EXPECT_EQ(ShortTimecodeText(107892 + 1800 * 2 + 4, 29.97, true), "01:02:00");
    EXPECT_EQ(ShortTimecodeText(24 * 3723 + 4, 24.0, false), "01:02:03");
}

TEST(TimecodeTexts, HoursMinutesSeconds) {
    EXPECT_EQ(FormatHms(0.0), "00:00:00");
    EXPECT_EQ(FormatHms(3599.9), "00:59:59");
    EXPECT_EQ(FormatHms(-3.0), "00:00:00");
    // Hours stop at 100000, far below what 1e12 seconds would give.
    EXPECT_EQ(FormatHms(1e12), "100000:00:00");
    EXPECT_EQ(FormatHms(std::nan("")), "00:00:00");
}

TEST(TimecodeTexts, FractionLabels) {
    EXPECT_EQ(ProxyTierLabel(0.25f), "1/4");
    EXPECT_EQ(ProxyTierLabel(0.5f), "1/2");
    EXPECT_EQ(ProxyTierLabel(0.7f), "1/1");
    EXPECT_EQ(ProxyTierLabel(1.0f), "1/1");
    EXPECT_EQ(ProxyTierLabel(0.0f), "?");
    EXPECT_EQ(ProxyTierLabel(-1.0f), "?");
    // 1 / 0.3 is about 3.33, so the label names the nearest whole denominator.
    EXPECT_EQ(ScaleFractionLabel(0.3f), "1/3");
    EXPECT_EQ(ScaleFractionLabel(0.125f), "1/8");
    EXPECT_EQ(ScaleFractionLabel(0.9999995f), "1/1");
    EXPECT_EQ(ScaleFractionLabel(2.0f), "1/1");
}

}  // namespace
