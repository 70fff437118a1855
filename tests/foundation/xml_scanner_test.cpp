/*
 * Checks the scanner, which keeps a byte position, a line number and the first error over one
 * text, and the entity decoder, which reports its faults through a scanner. The position tests run
 * a skipping method on a fresh XmlParser and look at where it stopped and what it recorded. The
 * decoding tests pass tables of cases to ExpectDecodes, where the scanner stands over an empty
 * text because the raw string is a separate argument.
 */
#include "foundation/xml_scanner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(XmlParser, AdvanceCountsLineFeedsAndStopsAtTheEnd) {
    const std::string text = "a\nb\r\nc";
    XmlParser scanner(text);
    scanner.AdvanceXmlPosition(0);
    EXPECT_EQ(scanner.pos, 0u);
    scanner.AdvanceXmlPosition(2);
    EXPECT_EQ(scanner.pos, 2u);
    EXPECT_EQ(scanner.line, 2);
    // Only the line feed counts, so "\r\n" adds one line and not two.
    scanner.AdvanceXmlPosition(1000);
    EXPECT_EQ(scanner.pos, text.size());
    EXPECT_EQ(scanner.line, 3);
    // From position 6, adding this count in 64 bits would wrap round to 5. The count therefore has
    // to be limited by what is left, not by comparing the sum with the size.
    scanner.AdvanceXmlPosition(~std::uint64_t{0});
    EXPECT_EQ(scanner.pos, text.size());
}

TEST(XmlParser, SkipSpaceTakesOnlyXmlWhiteSpace) {
    const std::string text = " \t\r\n \vx";
    XmlParser scanner(text);
    scanner.SkipXmlWhitespace();
    EXPECT_EQ(scanner.pos, 5u);  // the vertical tab is not XML white space
    EXPECT_EQ(scanner.line, 2);
}

TEST(XmlParser, SkipPrologStopsAtTheRootElement) {
    const std::string text = "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<!-- a comment -->\n<ColorDecisionList/>";
    XmlParser scanner(text);
    scanner.SkipXmlProlog();
    EXPECT_TRUE(scanner.error.empty()) << scanner.error;
    EXPECT_EQ(text.substr(scanner.pos), "<ColorDecisionList/>");
    // The two line feeds after the declaration and the comment are counted; the byte order mark
    // adds no line.
    EXPECT_EQ(scanner.line, 3);
}

TEST(XmlParser, SkipPrologAcceptsTheShortestForms) {
    // "<!---->" is an empty comment: "<!--" followed directly by "-->". In "<?>" the one question
    // mark serves both the opening and the end.
    for (const std::string text : {"<!----><r/>", "<?><r/>", "  <r/>", "<r/>"}) {
        XmlParser scanner(text);
        scanner.SkipXmlProlog();
        EXPECT_TRUE(scanner.error.empty()) << text << ": " << scanner.error;
        EXPECT_EQ(text.substr(scanner.pos), "<r/>") << text;
    }
}

TEST(XmlParser, SkipPrologSkipsAByteOrderMarkOnlyAtTheStart) {
    const std::string text = " \xEF\xBB\xBF<r/>";
    XmlParser scanner(text);
    scanner.SkipXmlProlog();
    // After the blank the mark is no longer at the start, so skipping ends in front of it, without
    // an error.
    EXPECT_EQ(scanner.pos, 1u);
    EXPECT_TRUE(scanner.error.empty());
}

TEST(XmlParser, SkipPrologRecordsRefusedConstructs) {
    struct Case {
        std::string text;
        std::string error;
        std::size_t pos;
    };
    // A refused construct leaves the position at its own start: "<?xml?>" and the line feed take 8
    // bytes, so the DOCTYPE case stops at 8. Unlike the question mark in "<?>", the dashes of
    // "<!--" cannot also be the closing ones, which is why "<!-->" and "<!--->" count as open.
    const std::vector<Case> cases = {
        {"<?xml version=\"1.0\"\n<r/>", "a declaration is not closed", 0},
        {"<!-->", "a comment is not closed", 0},
        {"<!--->", "a comment is not closed", 0},
        {"<!-- open <r/>", "a comment is not closed", 0},
        {"<?xml?>\n<!DOCTYPE r><r/>", "a DOCTYPE or declaration of its own is not read", 8},
        {"<![CDATA[x]]>", "a DOCTYPE or declaration of its own is not read", 0},
    };
    for (const auto& c : cases) {
        XmlParser scanner(c.text);
        scanner.SkipXmlProlog();
        EXPECT_EQ(scanner.error, c.error) << c.text;
        EXPECT_EQ(scanner.pos, c.pos) << c.text;
    }
}

TEST(XmlParser, FailKeepsTheFirstMessage) {
    const std::string text;
    XmlParser scanner(text);
    // The result is false whether or not the message is kept, so a caller can return it directly
    // as its own failure.
    EXPECT_FALSE(scanner.RecordXmlError("first"));
    EXPECT_FALSE(scanner.RecordXmlError("second"));
    EXPECT_EQ(scanner.error, "first");

    std::string out;
    // This reference is a fault in itself, yet the message recorded earlier stays.
    EXPECT_FALSE(DecodeXmlEntities(scanner, "&nope;", out));
    EXPECT_EQ(scanner.error, "first");
}

struct DecodeCase {
    std::string raw;
    std::string decoded;  // the whole output on success, what came before the failure otherwise
    std::string error;    // empty when decoding succeeds
};

void ExpectDecodes(const std::vector<DecodeCase>& cases) {
    for (const auto& c : cases) {
        const std::string text;
        XmlParser scanner(text);
        // Old content must be gone afterwards: the case with an empty raw string expects an empty
        // output.
        std::string out = "stale";
        EXPECT_EQ(DecodeXmlEntities(scanner, c.raw, out), c.error.empty()) << c.raw;
        EXPECT_EQ(out, c.decoded) << c.raw;
        EXPECT_EQ(scanner.error, c.error) << c.raw;
    }
}

TEST(DecodeXmlEntities, DecodesEntitiesAndCharacterReferences) {
    // The x and the hex digits may be in either case, and leading zeros do no harm. D7FF and E000
    // are the neighbours of the surrogate range and must still pass; 10FFFF is the last code
    // point.
    ExpectDecodes({
        {"", "", ""},
        {"plain text", "plain text", ""},
        {"a &lt; b &amp;&amp; c", "a < b && c", ""},
        {"&quot;&apos;&gt;", "\"'>", ""},
        {"&#65;&#x42;&#X43;", "ABC", ""},
        {"&#xe9;&#233;", "\xC3\xA9\xC3\xA9", ""},
        {"&#x20AC;", "\xE2\x82\xAC", ""},
        {"&#x1F600;", "\xF0\x9F\x98\x80", ""},
        {"&#x10FFFF;", "\xF4\x8F\xBF\xBF", ""},
        {"&#xD7FF;&#xE000;", "\xED\x9F\xBF\xEE\x80\x80", ""},
        {"&#x0000041;", "A", ""},
    });
}

TEST(DecodeXmlEntities, RefusesBadReferences) {
    const std::string forbidden = "a character reference to NUL or to a surrogate, which XML does not allow";
    // The semicolon has to come within a short distance: a name of 11 characters is looked up and
    // reported as unknown, while with 12 the '&' is taken as a bare one. Decimal 55296 is D800, so
    // both notations meet the same surrogate check.
    ExpectDecodes({
        {"x&#x110000;", "x", "a character reference out of Unicode"},
        {"&#99999999;", "", "a character reference out of Unicode"},
        {"&#;", "", "the entity &#; is not known"},
        {"&#x;", "", "an empty character reference"},
        {"&#X;", "", "an empty character reference"},
        {"&#12a;", "", "a character reference that is not a number"},
        {"&#xG1;", "", "a character reference that is not a number"},
        {"&LT;", "", "the entity &LT; is not known"},
        {"ab&bogus;cd", "ab", "the entity &bogus; is not known"},
        {"&abcdefghijk;", "", "the entity &abcdefghijk; is not known"},
        {"&abcdefghijkl;", "", "an '&' that is not an entity"},
        {"AT&T", "AT", "an '&' that is not an entity"},
        {"&#0;", "", forbidden},
        {"&#x0;", "", forbidden},
        {"&#xD800;", "", forbidden},
        {"&#xdfff;", "", forbidden},
        {"ok&#55296;", "ok", forbidden},
    });
}

}  // namespace
