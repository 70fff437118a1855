/*
 * Tables of texts pin down which names, path parts and display names are accepted, and the exact
 * words given for a refused one. The checks return an empty reason for an accepted text, and where
 * several faults meet, the cases fix which one is reported. Further tests cover the bare UTF-8
 * check and the clipping of a message to its first line, which must leave valid UTF-8 behind. The
 * tests share no state, so they can run in any order.
 */
#include "foundation/name_checks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;

// The text is a std::string so that a case can hold a zero byte; a plain C string would end at it.
struct CheckCase {
    std::string text;
    std::string reason;  // empty: accepted
};

// The order of tests is emptiness, length, control bytes, then UTF-8. A text of 255 letters and a
// newline has 256 bytes, so it is reported as too long although it also holds a control byte.
TEST(CheckNameText, GivesTheFirstFailingTestsWords) {
    const CheckCase cases[] = {
        {"ACEScg", ""},
        {std::string(255, 'a'), ""},
        {"", "is empty"},
        {std::string(256, 'a'), "is longer than 255 bytes"},
        // The length is tested before the bytes.
        {std::string(255, 'a') + "\n", "is longer than 255 bytes"},
        {"a\tb", "has a control character"},
        {"line\n", "has a control character"},
        {"\x7f", "has a control character"},
        {"nul\0inside"s, "has a control character"},
        // A control byte wins over bad UTF-8 that comes before it.
        {"\xE9\x01", "has a control character"},
        {"caf\xC3\xA9", ""},
        {"caf\xE9", "is not UTF-8"},
        {"\xC0\x80", "is not UTF-8"},          // overlong zero
        {"\xE0\x80\xAF", "is not UTF-8"},      // overlong slash
        {"\xED\xA0\x80", "is not UTF-8"},      // surrogate
        {"\xF4\x90\x80\x80", "is not UTF-8"},  // above U+10FFFF
        {"\xF8\x88\x80\x80\x80", "is not UTF-8"},
        {"\x80", "is not UTF-8"},      // lone continuation byte
        {"\xE2\x82", "is not UTF-8"},  // sequence cut short
        {"\xF0\x9F\x98\x80", ""},
    };
    for (const CheckCase& c : cases) {
        // The failure message gives the size instead of the text, because some cases hold control
        // bytes or broken UTF-8.
        EXPECT_EQ(CheckNameText(c.text), c.reason) << "text of " << c.text.size() << " bytes";
        // The two other helpers must agree with the reason: valid exactly when it is empty, and
        // the text handed back unchanged or replaced by an empty one.
        EXPECT_EQ(IsValidNameText(c.text), c.reason.empty());
        EXPECT_EQ(ValidNameOrEmpty(c.text), c.reason.empty() ? c.text : std::string());
    }
}

// This check looks at the encoding alone. Emptiness and control bytes, which CheckNameText
// refuses, pass here.
TEST(IsValidUtf8, AcceptsTheEmptyTextAndControlBytes) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("a\tb\x7f"));
    EXPECT_TRUE(IsValidUtf8("\xEF\xBF\xBD"));  // U+FFFD itself
    EXPECT_TRUE(IsValidUtf8("\xF4\x8F\xBF\xBF"));
    // The first two bytes of a three-byte sequence are not a character, even at the end of the
    // text.
    EXPECT_FALSE(IsValidUtf8("\xEF\xBF"));
}

// A path part is held to 128 bytes. Control bytes, separators and variable signs are looked for
// together from the left, so "a/b" followed by a tab is refused for its separator, while a tab
// before the slash is refused as a control character. Dots are refused as the whole part "." or
// "..", not as "...".
TEST(CheckPathPartText, GivesTheFirstFailingTestsWords) {
    const CheckCase cases[] = {
        {"shot_010", ""},
        {std::string(128, 'a'), ""},
        {"", "is empty"},
        {std::string(129, 'a'), "is longer than 128 bytes"},
        {".", "is a relative folder"},
        {"..", "is a relative folder"},
        {"...", ""},
        {"a/b", "has a path separator"},
        {"c:", "has a path separator"},
        {"a\\b", "has a path separator"},
        {"$HOME", "has a variable sign ($ or %)"},
        {"50%", "has a variable sign ($ or %)"},
        // The first offending byte decides.
        {"a\tb/c", "has a control character"},
        {"a/b\tc", "has a path separator"},
        {"%a/b", "has a variable sign ($ or %)"},
        {"\xE9t\xE9", "is not UTF-8"},
        {"\xC3\xA9t\xC3\xA9", ""},
    };
    for (const CheckCase& c : cases) EXPECT_EQ(CheckPathPartText(c.text), c.reason) << c.text;
}

// A carriage return ends the line just as a newline does, so a Windows line end leaves no stray
// byte. The 200 bytes are counted on the first line, not on the whole text.
TEST(FirstLineClipped, KeepsTheFirstLineUpTo200Bytes) {
    EXPECT_EQ(FirstLineClipped(""), "");
    EXPECT_EQ(FirstLineClipped("one line"), "one line");
    EXPECT_EQ(FirstLineClipped("first\nsecond"), "first");
    EXPECT_EQ(FirstLineClipped("first\r\nsecond"), "first");
    EXPECT_EQ(FirstLineClipped("first\rsecond\nthird"), "first");
    EXPECT_EQ(FirstLineClipped("\nsecond"), "");

    const std::string exactly_200(200, 'a');
    EXPECT_EQ(FirstLineClipped(exactly_200), exactly_200);
    // The first line is exactly 200 bytes, so it gets no dots although 300 more bytes follow on
    // the next line.
    EXPECT_EQ(FirstLineClipped(exactly_200 + "\n" + std::string(300, 'b')), exactly_200);

    // One byte over the limit costs four: 197 bytes are kept and three dots added, which makes 200
    // again.
    const std::string clipped = FirstLineClipped(std::string(201, 'a'));
    EXPECT_EQ(clipped, std::string(197, 'a') + "...");
    EXPECT_EQ(clipped.size(), 200u);
    EXPECT_EQ(FirstLineClipped(std::string(500, 'a') + "\nmore"), std::string(197, 'a') + "...");
}

TEST(FirstLineClipped, NeverCutsACharacterInTwo) {
    // "é" takes bytes 197 and 198 (counting from 1): the cut after 197 bytes
    // would keep only its first byte, so it moves before the character.
    const std::string straddling = std::string(196, 'a') + "\xC3\xA9" + std::string(10, 'b');
    // The result is 199 bytes, since the cut gives up a byte rather than splitting the character.
    EXPECT_EQ(FirstLineClipped(straddling), std::string(196, 'a') + "...");
    EXPECT_TRUE(IsValidUtf8(FirstLineClipped(straddling)));

    // A character that ends exactly at byte 197 is kept whole.
    const std::string ending = std::string(195, 'a') + "\xC3\xA9" + "\xC3\xA9" + std::string(10, 'b');
    // The first two-byte character fills bytes 196 and 197 and stays; the second begins after the
    // cut and goes.
    EXPECT_EQ(FirstLineClipped(ending), std::string(195, 'a') + "\xC3\xA9...");

    // A four-byte character over the cut.
    const std::string emoji = std::string(195, 'a') + "\xF0\x9F\x98\x80" + std::string(10, 'b');
    // The character fills bytes 196 to 199, so the cut at 197 would hold two of its four bytes and
    // has to step back over both.
    EXPECT_EQ(FirstLineClipped(emoji), std::string(195, 'a') + "...");
}

}  // namespace

// A display name may hold letters outside ASCII but needs something visible, so spaces alone are
// refused. The limit is in bytes, with 128 accepted and 129 refused. Characters that reorder text
// on screen are refused although they are valid UTF-8, as are C1 controls and the replacement
// character U+FFFD.
TEST(IsCleanDisplayNameTest, AcceptsOrdinaryNamesAndRefusesHiddenOrMisleadingOnes) {
    struct Case {
        std::string text;
        bool clean;
    };
    const Case cases[] = {
        {"Ana", true},
        {"Zoë Müller", true},
        {std::string(128, 'a'), true},
        {std::string(129, 'a'), false},
        {"", false},
        {"   ", false},
        {"a\tb", false},
        {"a\x7F", false},
        {"a\xC2\x85", false},      // U+0085, a C1 control
        {"a\xE2\x80\x8E", false},  // U+200E left-to-right mark
        {"a\xE2\x80\xAE"
         "b",
         false},                   // U+202E right-to-left override
        {"a\xE2\x81\xA9", false},  // U+2069
        {"a\xD8\x9C", false},      // U+061C
        {"a\xEF\xBF\xBD", false},  // U+FFFD
        {"a\xC3", false},          // cut character
    };
    for (const Case& c : cases) EXPECT_EQ(IsCleanDisplayName(c.text), c.clean) << c.text;
}
