/*
 * Fixes the exact results of the text helpers, from ASCII case and trimming to byte sizes, UTF-8
 * repair and copies into fixed buffers. Many tests run a table of inputs through one function and
 * print the input or a label on a mismatch. For malformed UTF-8 the number of replacement
 * characters matters, since it shows where one bad sequence ends and the next begins.
 */
#include "foundation/text.h"

#include <gtest/gtest.h>

#include <array>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// Builds text from raw byte values, so that malformed sequences can be spelled out byte by byte.
std::string Bytes(std::initializer_list<unsigned char> values) { return std::string(values.begin(), values.end()); }

const std::string kReplacement = Bytes({0xEF, 0xBF, 0xBD});

std::string Replacements(int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += kReplacement;
    return out;
}

TEST(TextCase, MapsOnlyAsciiLetters) {
    const std::string mixed = "AbC-xyZ 09 \xC3\x89\xC3\xA9";  // É and é stay as they are
    EXPECT_EQ(LowercaseAscii(mixed), "abc-xyz 09 \xC3\x89\xC3\xA9");
    EXPECT_EQ(ToLowerAscii(mixed), "abc-xyz 09 \xC3\x89\xC3\xA9");
    EXPECT_EQ(ToUpperAscii(mixed), "ABC-XYZ 09 \xC3\x89\xC3\xA9");
    // 0x80 and 0xFF are negative where char is signed, and @ [ ` { stand right beside the letter
    // ranges in ASCII.
    EXPECT_EQ(LowercaseAscii("\x80\xFF@[`{"s), "\x80\xFF@[`{"s);
}

// TrimLower strips spaces and tabs but leaves newlines, while TrimSpaces also takes \r, \n, \v and
// \f. The gap inside "Mid  dle" is not touched.
TEST(TextCase, TrimLowerAndTrimSpacesTrimDifferentSets) {
    EXPECT_EQ(TrimLower("  \tAbC\t "), "abc");
    EXPECT_EQ(TrimLower("\nAbC\n"), "\nabc\n");
    EXPECT_EQ(TrimLower(" \t \t"), "");
    EXPECT_EQ(TrimSpaces("\r\n x \v"), "x");
    EXPECT_EQ(TrimSpaces("\f  Mid  dle\t"), "Mid  dle");
    EXPECT_EQ(TrimSpaces("    "), "");
}

TEST(TextTests, HasNonSpace) {
    EXPECT_FALSE(HasNonSpace(""));
    EXPECT_FALSE(HasNonSpace(" \t\r\n\v\f"));
    EXPECT_TRUE(HasNonSpace(" a "));
    // The s suffix keeps the zero byte in the string, and it counts as a non-space character.
    EXPECT_TRUE(HasNonSpace("\x00"s));
}

// The suffix has to be given in lower case: ".MOV" fails because the text has become "clip.mov"
// when the two are compared.
TEST(TextTests, EndsWithNoCaseLowersOnlyTheText) {
    EXPECT_TRUE(EndsWithNoCase("CLIP.MOV", ".mov"));
    EXPECT_FALSE(EndsWithNoCase("clip.mov", ".MOV"));
    EXPECT_TRUE(EndsWithNoCase("anything", ""));
    EXPECT_TRUE(EndsWithNoCase("", ""));
    EXPECT_FALSE(EndsWithNoCase("ov", ".mov"));
}

TEST(TextTests, ConstantTimeEquals) {
    EXPECT_TRUE(ConstantTimeEquals("", ""));
    EXPECT_TRUE(ConstantTimeEquals("s3cret\0x"s, "s3cret\0x"s));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abd"));
    EXPECT_FALSE(ConstantTimeEquals("abc", "abcd"));
    EXPECT_FALSE(ConstantTimeEquals("xbc", "abc"));
}

TEST(TextReading, FormatByteSize) {
    struct Case {
        uint64_t bytes;
        const char* expected;
    };
    // The unit follows from the byte count before rounding, so 1048575 stays in KB although its
    // 1023.999 prints as 1024.0. MB is the largest unit here, and UINT64_MAX rounds up to 2^44 MB.
    const Case cases[] = {
        {0, "0 B"},
        {1023, "1023 B"},
        {1024, "1.0 KB"},
        {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},
        {5ull << 30, "5120.0 MB"},
        {UINT64_MAX, "17592186044416.0 MB"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatByteSize(c.bytes), c.expected) << c.bytes;
}

TEST(TextReading, CStringPointersFollowTheList) {
    const std::vector<std::string> texts = {"one", "", "three"};
    const std::vector<const char*> pointers = CStringPointers(texts);
    ASSERT_EQ(pointers.size(), 3u);
    // Comparing addresses, not contents, proves that the pointers lead into texts, so they are
    // valid only while those strings live unchanged.
    for (std::size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(pointers[i], texts[i].c_str());
}

TEST(TextUnicode, AppendUtf8WritesOnlyWellFormedSequences) {
    struct Case {
        char32_t point;
        std::string bytes;
    };
    // Surrogates and values above 0x10FFFF have no UTF-8 form and become U+FFFD, while 0xFFFF is
    // encoded as it stands.
    const Case cases[] = {
        {U'A', "A"},        {0x7FF, "\xdf\xbf"}, {0xFFFF, "\xef\xbf\xbf"}, {0x10FFFF, "\xf4\x8f\xbf\xbf"},
        {0xD800, "\ufffd"}, {0xDFFF, "\ufffd"},  {0x110000, "\ufffd"}};
    for (const Case& c : cases) {
        std::string out;
        AppendUtf8(out, c.point);
        EXPECT_EQ(out, c.bytes) << static_cast<uint32_t>(c.point);
    }
}

TEST(TextUnicode, SanitizeUtf8ReplacesEachMaximalSubpart) {
    struct Case {
        const char* what;
        std::string input;
        std::string expected;
    };
    // One replacement covers the longest run that could still begin a valid character. E1 80 is
    // such a run and gives one; after E0 the next byte must be A0 to BF, so E0 80 gives two.
    const Case cases[] = {
        {"E0 alone, then 80", Bytes({0xE0, 0x80}), Replacements(2)},
        {"truncated at the end", Bytes({0xE1, 0x80}), Replacements(1)},
        {"beyond U+10FFFF", Bytes({0xF4, 0x90, 0x80, 0x80}), Replacements(4)},
        {"overlong two-byte", Bytes({0xC0, 0xAF}), Replacements(2)},
        {"overlong three-byte", Bytes({0xE0, 0x9F, 0xBF}), Replacements(3)},
        {"overlong four-byte", Bytes({0xF0, 0x8F, 0xBF, 0xBF}), Replacements(4)},
        {"encoded surrogate", Bytes({0xED, 0xA0, 0x80}), Replacements(3)},
        {"F5 and FF", Bytes({0xF5, 0xFF}), Replacements(2)},
        {"lone continuation", Bytes({'a', 0x80, 'b'}), "a" + kReplacement + "b"},
        {"break starts anew", Bytes({0xE2, 0x82, 'A', 0xC3, 0xA9}), kReplacement + "A\xC3\xA9"},
        {"three of four", Bytes({0xF0, 0x9F, 0x98, 'x'}), kReplacement + "x"},
        {"valid with NULs", "a\0\xC3\xA9\0\xF0\x9F\x98\x80\xEF\xBF\xBD"s, "a\0\xC3\xA9\0\xF0\x9F\x98\x80\xEF\xBF\xBD"s},
        {"highest scalars", Bytes({0xED, 0x9F, 0xBF, 0xEE, 0x80, 0x80, 0xF4, 0x8F, 0xBF, 0xBF}),
         Bytes({0xED, 0x9F, 0xBF, 0xEE, 0x80, 0x80, 0xF4, 0x8F, 0xBF, 0xBF})},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SanitizeUtf8(c.input), c.expected) << c.what;
        EXPECT_EQ(SanitizeUtf8(c.input.data(), c.input.size()), c.expected) << c.what;
    }
    EXPECT_EQ(SanitizeUtf8(nullptr, 5), "");
}

TEST(TextUnicode, SanitizeUtf8OutputIsStableForEveryByte) {
    // Any byte string (a Linux file name, say) becomes text that a second pass leaves alone.
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    // In rising order no lead byte is followed by a continuation byte, so the 128 high bytes of
    // each copy are all malformed and the second pass meets 256 replacement characters.
    const std::string once = SanitizeUtf8(all + all);
    EXPECT_EQ(SanitizeUtf8(once), once);
}

TEST(TextUnicode, Utf8ToWide) {
    EXPECT_EQ(Utf8ToWide(""), u"");
    // U+1F600 takes two UTF-16 units: 0x1F600 - 0x10000 = 0xF600, whose upper ten bits give D83D
    // and lower ten DE00.
    EXPECT_EQ(Utf8ToWide("a\xC3\xA9\xF0\x9F\x98\x80"), u"a\x00E9\xD83D\xDE00"s);
    EXPECT_EQ(Utf8ToWide(Bytes({'x', 0xC0, 0xAF})), u"x\xFFFD\xFFFD"s);
}

}  // namespace

namespace {

TEST(TextBuffers, AWholeCopyFitsOrLeavesTheBufferAndACutNeverSplitsACharacter) {
    std::array<char, 8> buffer{};
    EXPECT_TRUE(CopyWholeTextToBuffer("1234567", buffer.data(), buffer.size()));
    EXPECT_STREQ(buffer.data(), "1234567");
    EXPECT_FALSE(CopyWholeTextToBuffer("12345678", buffer.data(), buffer.size())) << "no room for the zero";
    EXPECT_STREQ(buffer.data(), "1234567") << "the old value is kept";

    // "caf\xC3\xA9s" is 6 bytes; a buffer of 5 holds "caf" (the two-byte é does not fit whole).
    std::array<char, 5> small{};
    CopyTextToBufferAtCharacter("caf\xC3\xA9s", small.data(), small.size());
    EXPECT_STREQ(small.data(), "caf");
    std::array<char, 6> enough{};
    CopyTextToBufferAtCharacter("caf\xC3\xA9s", enough.data(), enough.size());
    EXPECT_STREQ(enough.data(), "caf\xC3\xA9");
    // Four bytes are free for text: the first euro sign takes three, and both together would need
    // six.
    CopyTextToBufferAtCharacter("\xE2\x82\xAC\xE2\x82\xAC", small.data(), small.size());
    EXPECT_STREQ(small.data(), "\xE2\x82\xAC") << "a three-byte character is never halved";
    CopyTextToBufferAtCharacter("ok", small.data(), small.size());
    EXPECT_STREQ(small.data(), "ok");
}

// For malformed input the length covers just the bytes that could still begin a character, so ED
// A0 80 moves on by 1 and the cut E2 82 by 2.
TEST(Utf8Reading, StrictRulesAndWhereReadingGoesOn) {
    struct Case {
        const char* bytes;
        char32_t code_point;
        std::size_t length;
        bool well_formed;
    } const cases[] = {
        {"A", 'A', 1, true},
        {"\xC3\xA9", 0xE9, 2, true},
        {"\xE2\x82\xAC", 0x20AC, 3, true},
        {"\xF0\x9F\x98\x80", 0x1F600, 4, true},
        {"\xC0\xAF", 0xFFFD, 1, false},          // overlong lead
        {"\xE0\x80\x80", 0xFFFD, 1, false},      // overlong three-byte form
        {"\xED\xA0\x80", 0xFFFD, 1, false},      // a surrogate
        {"\xF4\x90\x80\x80", 0xFFFD, 1, false},  // above U+10FFFF
        {"\xE2\x82"
         "A",
         0xFFFD, 2, false},              // broken off: goes on at "A"
        {"\xE2\x82", 0xFFFD, 2, false},  // cut by the end
        {"\x80", 0xFFFD, 1, false},
    };
    for (const Case& c : cases) {
        const Utf8Character read = DecodeUtf8At(c.bytes, 0);
        EXPECT_EQ(read.code_point, c.code_point) << c.bytes;
        EXPECT_EQ(read.length, c.length) << c.bytes;
        EXPECT_EQ(read.well_formed, c.well_formed) << c.bytes;
    }
    // At the end of the text the length is 0, whereas the malformed bytes above still count as 1
    // or more, so a reading loop can move past them.
    EXPECT_EQ(DecodeUtf8At("ab", 2).length, 0u);
}

}  // namespace

TEST(TextTests, CountOfNamesOneInTheSingular) {
    EXPECT_EQ(CountOf(1, "frame"), "1 frame");
    EXPECT_EQ(CountOf(0, "frame"), "0 frames");
    EXPECT_EQ(CountOf(240, "frame"), "240 frames");
}
