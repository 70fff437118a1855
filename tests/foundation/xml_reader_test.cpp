/*
 * Feeds whole documents to XmlReader and compares the tree it builds, the position where it stops
 * and the exact text of its errors. Most tests go through ReadXmlRoot, which skips the prolog,
 * reads one root element and, on failure, turns the reader's error into a message that begins with
 * the line. Small builders make documents of a chosen size, so that a bound is tried at its last
 * allowed value and at one more. The tests for the first recorded fault and for names call the
 * reader and the name helpers directly.
 */
#include "foundation/xml_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// pos is filled in on failure as well as on success; root is worth reading once ok is true.
struct ReadResult {
    bool ok = false;
    XmlElement root;
    std::string error;  // as the reader's caller reports it: "line N: ..."
    std::uint64_t pos = 0;
};

// Reads the root element the way a whole-document reader does.
ReadResult ReadXmlRoot(const std::string& document) {
    ReadResult result;
    XmlReader reader(document);
    reader.SkipXmlProlog();
    // The order matters: a prolog error ends the expression before ReadElement runs. A document
    // that ends with its prolog gives ok == false too, though the prolog recorded no error. The 1
    // is the depth of the root itself, which is why 32 nested elements pass and 33 do not.
    result.ok = reader.error.empty() && reader.pos < document.size() && reader.ReadElement(result.root, 1);
    if (!result.ok) {
        // The reader's own error has no line in it; the "line N: " in front is added here.
        reader.FailAtLine(reader.error, result.error);
    }
    result.pos = reader.pos;
    return result;
}

std::string Nested(int levels) {
    std::string text;
    for (int i = 0; i < levels; ++i) {
        text += "<e>";
    }
    for (int i = 0; i < levels; ++i) {
        text += "</e>";
    }
    return text;
}

// WithAttributes(2) gives "<e a0='v' a1='v'/>". The numbers keep the names distinct, because a
// repeated name would be refused before the bound is reached.
std::string WithAttributes(int count) {
    std::string text = "<e";
    for (int i = 0; i < count; ++i) {
        text += " a" + std::to_string(i) + "='v'";
    }
    return text + "/>";
}

TEST(XmlReader, ReadsACdlTree) {
    const std::string document =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- a grade -->\n"
        "<cdl:ColorDecisionList xmlns:cdl=\"urn:ASC:CDL:v1.01\">\n"
        "  <cdl:ColorCorrection id=\"shot&#x5F;010\">\n"
        "    <SOPNode>\n"
        "      <Slope>1.1 1.0 0.9</Slope>\n"
        "      <Offset>0 0 0</Offset>\n"
        "    </SOPNode>\n"
        "  </cdl:ColorCorrection  >\n"
        "</cdl:ColorDecisionList>\n";
    const ReadResult result = ReadXmlRoot(document);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.root.name, "ColorDecisionList");
    ASSERT_EQ(result.root.attributes.size(), 1u);
    // The part before the colon is dropped from attribute names as well, so xmlns:cdl is kept as a
    // plain attribute named cdl.
    EXPECT_EQ(result.root.attributes[0].first, "cdl");
    EXPECT_EQ(result.root.line, 3u);
    ASSERT_EQ(result.root.children.size(), 1u);
    const XmlElement& correction = result.root.children[0];
    EXPECT_EQ(correction.name, "ColorCorrection");
    EXPECT_EQ(correction.line, 4u);
    ASSERT_EQ(correction.attributes.size(), 1u);
    EXPECT_EQ(correction.attributes[0].second, "shot_010");
    const XmlElement& sop = correction.children.at(0);
    ASSERT_EQ(sop.children.size(), 2u);
    EXPECT_EQ(sop.children[0].name, "Slope");
    EXPECT_EQ(sop.children[0].text, "1.1 1.0 0.9");
    EXPECT_EQ(sop.children[1].line, 7u);
    // SOPNode holds nothing but children and the white space between them, which trims away to an
    // empty text.
    EXPECT_TRUE(sop.text.empty());
    // Reading stops right behind the root's closing tag, so whatever follows the root is left to
    // the caller.
    EXPECT_EQ(document.substr(result.pos), "\n");
}

TEST(XmlReader, JoinsTextCdataAndEntitiesInDocumentOrder) {
    const ReadResult result = ReadXmlRoot(
        "<e>\n  before <a/> &lt;mid&gt; <!-- no --><?pi x?><b>in</b><![CDATA[ <&> ]]>after &amp;\t\r\n</e>");
    ASSERT_TRUE(result.ok) << result.error;
    // The pieces are "\n  before ", " <mid> ", " <&> " and "after &\t\r\n". They are joined first
    // and trimmed at the two ends only, so the double blanks where pieces meet stay. The text "in"
    // belongs to the child and is not part of this one.
    EXPECT_EQ(result.root.text, "before  <mid>  <&> after &");
    ASSERT_EQ(result.root.children.size(), 2u);
    EXPECT_EQ(result.root.children[1].text, "in");
}

TEST(XmlReader, ReadsAttributeForms) {
    const ReadResult result = ReadXmlRoot("<1.e\n a = 'say \"hi\"'\n b:c=\"x\ny &quot;\"\n/>");
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.root.name, "1.e");  // no start rules for names
    ASSERT_EQ(result.root.attributes.size(), 2u);
    EXPECT_EQ(result.root.attributes[0], (std::pair<std::string, std::string>("a", "say \"hi\"")));
    // The line feed inside the value is kept as it is, not turned into a blank.
    EXPECT_EQ(result.root.attributes[1], (std::pair<std::string, std::string>("c", "x\ny \"")));
}

TEST(XmlReader, LinesInsideAValueCountForLaterMessages) {
    const ReadResult result = ReadXmlRoot("<e a='1\n2\n3'>\n<b></c>\n</e>");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "line 4: </c> closes <b>");
}

TEST(XmlReader, RefusesMalformedInputWithTheLine) {
    struct Case {
        std::string document;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"<>", "line 1: an element without a name"},
        {"<e", "line 1: the element <e> is not closed"},
        {"<e a='1'", "line 1: the element <e> is not closed"},
        {"<e>text", "line 1: the element <e> is not closed"},
        {"<e>\n<f>\n", "line 3: the element <f> is not closed"},
        {"<e =''/>", "line 1: a broken attribute in <e>"},
        {"<e a/>", "line 1: the attribute a has no value"},
        {"<e a=1/>", "line 1: the attribute a is not quoted"},
        {"<e a=", "line 1: the attribute a is not quoted"},
        {"<e a='1/>", "line 1: the attribute a is not closed"},
        {"<e a:id='1' b:id='2'/>", "line 1: the attribute b:id is given twice"},
        {"<a:S>1</b:S>", "line 1: </b:S> closes <a:S>"},
        {"<e></e x>", "line 1: a broken closing tag </e"},
        {"<e></e", "line 1: a broken closing tag </e"},
        {"<e><!-- open </e>", "line 1: a comment is not closed"},
        {"<e><![CDATA[ x </e>", "line 1: a CDATA section is not closed"},
        {"<e><? x </e>", "line 1: a processing instruction is not closed"},
        {"<e><!ENTITY x 'y'></e>", "line 1: a declaration inside an element"},
        {"<e>&bogus;</e>", "line 1: the entity &bogus; is not known"},
        {"<e a='&#0;'/>", "line 1: a character reference to NUL or to a surrogate, which XML does not allow"},
        {"<e>a & b</e>", "line 1: an '&' that is not an entity"},
    };
    for (const Case& c : cases) {
        const ReadResult result = ReadXmlRoot(c.document);
        EXPECT_FALSE(result.ok) << c.document;
        EXPECT_EQ(result.error, c.error) << c.document;
    }
}

TEST(XmlReader, HoldsItsBounds) {
    EXPECT_TRUE(ReadXmlRoot(Nested(32)).ok);
    EXPECT_EQ(ReadXmlRoot(Nested(33)).error, "line 1: elements nested deeper than 32");
    // A deep hostile document stops at the bound, never at the stack.
    EXPECT_EQ(ReadXmlRoot(Nested(200000)).error, "line 1: elements nested deeper than 32");

    EXPECT_TRUE(ReadXmlRoot(WithAttributes(32)).ok);
    EXPECT_EQ(ReadXmlRoot(WithAttributes(33)).error, "line 1: more than 32 attributes on <e>");

    std::string many = "<r>";
    // Starting at 1 leaves room for <r>, which counts too: 159999 children and the root make
    // 160000. One more <e/> goes over the bound.
    for (int i = 1; i < 160000; ++i) {
        many += "<e/>";
    }
    EXPECT_TRUE(ReadXmlRoot(many + "</r>").ok);
    EXPECT_EQ(ReadXmlRoot(many + "<e/></r>").error, "line 1: more than 160000 elements");
}

TEST(XmlReader, FirstFaultWins) {
    const std::string text = "<e>";
    XmlReader reader(text);
    // The text has a fault of its own, an <e> without an end, so the check below shows that the
    // earlier message is not replaced.
    reader.RecordXmlError("earlier");
    XmlElement element;
    EXPECT_FALSE(reader.ReadElement(element, 1));
    EXPECT_EQ(reader.error, "earlier");
}

TEST(XmlNames, LocalNamesAndMessageNames) {
    EXPECT_EQ(XmlLocalName("cdl:Slope"), "Slope");
    // The cut is made at the last colon, not the first.
    EXPECT_EQ(XmlLocalName("a:b:c"), "c");
    EXPECT_EQ(XmlLocalName("a:"), "");
    EXPECT_EQ(XmlLocalName("plain"), "plain");

    const std::string fifty(50, 'n');
    // Names over 40 bytes are cut to 40 and marked with dots; a name of exactly 40 stays whole and
    // unmarked.
    EXPECT_EQ(XmlNameForMessage(fifty), std::string(40, 'n') + "...");
    EXPECT_EQ(XmlNameForMessage(std::string(40, 'n')), std::string(40, 'n'));
    // "é" is two bytes; one starting at byte 39 would be cut at its second byte.
    const std::string accented = std::string(39, 'n') + "\xC3\xA9" + "tail";
    EXPECT_EQ(XmlNameForMessage(accented), std::string(39, 'n') + "...");
    EXPECT_EQ(ReadXmlRoot("<" + fifty + ">").error,
              "line 1: the element <" + std::string(40, 'n') + "...> is not closed");
}

}  // namespace
