#include "ui/toolkit/text_width_fit.h"

#include <gtest/gtest.h>

namespace {

// One unit per character (UTF-8 sequences count once), so widths read as lengths.
float CharacterCount(std::string_view text) {
    float count = 0.0f;
    for (unsigned char c : text) count += (c & 0xC0u) != 0x80u ? 1.0f : 0.0f;
    return count;
}

struct FitCase {
    const char* text;
    float max_width;
    const char* ellipsis;
    const char* expected;
};

TEST(FitTextWithEllipsis, KeepsTheLongestPrefixThatFitsWithTheEllipsis) {
    const FitCase cases[] = {
        {"shot_010_v003", 13.0f, "...", "shot_010_v003"},  // exactly as wide as the space: whole
        {"shot_010_v003", 12.0f, "...", "shot_010_..."},   // one too wide
        {"shot 010 v003", 12.0f, "...", "shot 010..."},    // no space before the ellipsis
        {"shot", 2.0f, "...", ""},                         // not even the ellipsis fits
        {"shot", 3.0f, "...", "..."},                      // the ellipsis alone
        {"\xC3\xA9t\xC3\xA9 plan", 4.0f, "\xE2\x80\xA6", "\xC3\xA9t\xC3\xA9\xE2\x80\xA6"},  // cut at a character start
        {"", 0.0f, "...", ""},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(FitTextWithEllipsis(c.text, c.max_width, c.ellipsis, CharacterCount), c.expected)
            << c.text << " in " << c.max_width;
    }
}

}  // namespace
