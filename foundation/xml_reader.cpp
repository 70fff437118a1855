/*
 * Parses one XML element and everything inside it into a tree by recursive descent. ReadElement
 * reads the name and attributes, then ReadContent dispatches on the next bytes and comes back to
 * ReadElement through ReadChild. All methods share the reader's position, line and element count,
 * and each leaves the position after what it read. The first fault is recorded and passed up as
 * false through every level, leaving a partly filled tree that callers must not use as a result.
 */
#include "foundation/xml_reader.h"

#include <algorithm>

namespace {

constexpr std::size_t kMessageNameBytes = 40;

// Every byte from 0x80 up counts, so names in other scripts pass without being decoded. The
// parameter is unsigned because a negative char would fail that test.
bool IsXmlNameByte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == ':' || c == '_' || c >= 0x80;
}

bool IsXmlTrimByte(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Text of white space alone ends with `first` equal to `last` and gives an empty text.
std::string TrimmedXmlText(const std::string& text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && IsXmlTrimByte(text[first])) {
        ++first;
    }
    while (last > first && IsXmlTrimByte(text[last - 1])) {
        --last;
    }
    return text.substr(first, last - first);
}

// The guard matters because substr throws when the position lies past the end. The view points
// into the reader's text and copies nothing.
std::string_view UnreadText(const XmlReader& reader) {
    return reader.pos >= reader.text.size() ? std::string_view() : std::string_view(reader.text).substr(reader.pos);
}

bool HasAttributeNamed(const XmlElement& element, std::string_view local) {
    return std::any_of(element.attributes.begin(), element.attributes.end(),
                       [local](const auto& attribute) { return attribute.first == local; });
}

}  // namespace

std::string XmlLocalName(std::string_view name) {
    const std::size_t colon = name.rfind(':');
    return std::string(colon == std::string_view::npos ? name : name.substr(colon + 1));
}

std::string XmlNameForMessage(std::string_view name) {
    if (name.size() <= kMessageNameBytes) {
        return std::string(name);
    }
    std::size_t cut = kMessageNameBytes;
    // name[cut] is the first byte left out. If a two-byte character fills bytes 39 and 40, the cut
    // moves from 40 to 39 and the character is dropped whole.
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return std::string(name.substr(0, cut)) + "...";
}

std::string XmlReader::ReadName() {
    const std::size_t start = pos;
    std::size_t end = start;
    while (end < text.size() && IsXmlNameByte(static_cast<unsigned char>(text[end]))) {
        ++end;
    }
    pos = end;  // name bytes hold no line feed
    return text.substr(start, end - start);
}

bool XmlReader::FailAtLine(std::string_view message, std::string& out) const {
    out = "line " + std::to_string(line) + ": " + std::string(message);
    return false;
}

bool XmlReader::ReadElement(XmlElement& element, std::int32_t depth) {
    // Checked before anything is read, so nesting, and with it the recursion on the stack, ends at
    // the limit: a root read at depth 1 may have descendants down to depth 32.
    if (depth > kXmlMaxDepth) {
        return RecordXmlError("elements nested deeper than " + std::to_string(kXmlMaxDepth));
    }
    // Taken before the position moves, so it is the line of the "<" even when the tag runs over
    // several lines.
    element.line = static_cast<std::uint32_t>(line);
    AdvanceXmlPosition(1);
    const std::string raw = ReadName();
    if (raw.empty()) {
        return RecordXmlError("an element without a name");
    }
    // The tree keeps the local name, but `raw` with its prefix is passed on, because the closing
    // tag is compared with the name as written.
    element.name = XmlLocalName(raw);
    bool empty_element = false;
    if (!ReadAttributes(element, raw, empty_element)) {
        return false;
    }
    // An element ending in "/>" has no content and no closing tag, so its text and children stay
    // empty.
    return empty_element || ReadContent(element, raw, depth);
}

// Reads attributes up to and past the tag's end; `empty_element` when it
// ended with "/>".
bool XmlReader::ReadAttributes(XmlElement& element, const std::string& raw, bool& empty_element) {
    for (;;) {
        SkipXmlWhitespace();
        const std::string_view rest = UnreadText(*this);
        if (rest.empty()) {
            return RecordXmlError("the element <" + XmlNameForMessage(raw) + "> is not closed");
        }
        if (rest.starts_with("/>")) {
            AdvanceXmlPosition(2);
            empty_element = true;
            return true;
        }
        if (rest.front() == '>') {
            AdvanceXmlPosition(1);
            return true;
        }
        // Anything other than a tag end must be an attribute. A stray "/" gives an empty name
        // there and is reported as broken.
        if (!ReadAttribute(element, raw)) {
            return false;
        }
    }
}

// Reads name, "=", and a quoted value, with white space allowed around the "=". The value is
// decoded and both limits are checked before the pair is added to the element.
bool XmlReader::ReadAttribute(XmlElement& element, const std::string& raw) {
    const std::string attr = ReadName();
    if (attr.empty()) {
        return RecordXmlError("a broken attribute in <" + XmlNameForMessage(raw) + ">");
    }
    const std::string shown = XmlNameForMessage(attr);
    SkipXmlWhitespace();
    if (pos >= text.size() || text[pos] != '=') {
        return RecordXmlError("the attribute " + shown + " has no value");
    }
    AdvanceXmlPosition(1);
    SkipXmlWhitespace();
    if (pos >= text.size() || (text[pos] != '"' && text[pos] != '\'')) {
        return RecordXmlError("the attribute " + shown + " is not quoted");
    }
    // Searches for the same quote mark that opened the value, so the other kind may stand inside
    // it, as in a="it's".
    const std::size_t close = text.find(text[pos], pos + 1);
    if (close == std::string::npos) {
        return RecordXmlError("the attribute " + shown + " is not closed");
    }
    std::string value;
    if (!DecodeXmlEntities(*this, std::string_view(text).substr(pos + 1, close - pos - 1), value)) {
        return false;
    }
    // Moves from the opening quote to just past the closing one; pos has to stay on the opening
    // quote until here, as the sums above count from it.
    AdvanceXmlPosition(close + 1 - pos);
    std::string local = XmlLocalName(attr);
    // Compared by local name, so "a:id" and "b:id" on one element count as the same attribute
    // given twice.
    if (HasAttributeNamed(element, local)) {
        return RecordXmlError("the attribute " + shown + " is given twice");
    }
    if (element.attributes.size() >= kXmlMaxAttributes) {
        return RecordXmlError("more than " + std::to_string(kXmlMaxAttributes) + " attributes on <" +
                              XmlNameForMessage(raw) + ">");
    }
    element.attributes.emplace_back(std::move(local), std::move(value));
    return true;
}

// One buffer lasts for the whole element, so text on both sides of a child or comment is joined:
// "x<b/>y" gives "xy". The order of the tests matters: comments and CDATA must come before the
// general "<!", and all the special forms before a plain "<".
bool XmlReader::ReadContent(XmlElement& element, const std::string& raw, std::int32_t depth) {
    std::string buffer;
    while (pos < text.size()) {
        const std::string_view rest = UnreadText(*this);
        bool ok = true;
        if (rest.starts_with("</")) {
            return ReadClosingTag(element, raw, buffer);
        } else if (rest.starts_with("<!--")) {
            // The search starts after the four opening bytes, so the dashes of "<!-->" cannot also
            // serve as its end.
            const std::size_t close = rest.find("-->", 4);
            ok = close != std::string_view::npos ? (AdvanceXmlPosition(close + 3), true)
                                                 : RecordXmlError("a comment is not closed");
        } else if (rest.starts_with("<![CDATA[")) {
            const std::size_t close = rest.find("]]>", 9);
            if (close != std::string_view::npos) {
                // Copied without decoding entities: in "<![CDATA[a&b]]>" the end is found at 12,
                // the 3 bytes from 9 are added, and the position moves on by 15.
                buffer.append(rest.substr(9, close - 9));
                AdvanceXmlPosition(close + 3);
            } else {
                ok = RecordXmlError("a CDATA section is not closed");
            }
        } else if (rest.starts_with("<?")) {
            const std::size_t close = rest.find("?>");
            ok = close != std::string_view::npos ? (AdvanceXmlPosition(close + 2), true)
                                                 : RecordXmlError("a processing instruction is not closed");
        } else if (rest.starts_with("<!")) {
            ok = RecordXmlError("a declaration inside an element");
        } else if (rest.front() == '<') {
            ok = ReadChild(element, depth);
        } else {
            ok = ReadTextRun(buffer);
        }
        if (!ok) {
            return false;
        }
    }
    // The text ran out before a closing tag; the success path leaves through ReadClosingTag.
    return RecordXmlError("the element <" + XmlNameForMessage(raw) + "> is not closed");
}

// At "</": the closing tag must repeat the opening name byte for byte.
bool XmlReader::ReadClosingTag(XmlElement& element, const std::string& raw, std::string& buffer) {
    AdvanceXmlPosition(2);
    const std::string closing = ReadName();
    // White space may stand between the name and the ">", as in "</a >", but not before the name.
    SkipXmlWhitespace();
    if (closing != raw) {
        return RecordXmlError("</" + XmlNameForMessage(closing) + "> closes <" + XmlNameForMessage(raw) + ">");
    }
    if (pos >= text.size() || text[pos] != '>') {
        return RecordXmlError("a broken closing tag </" + XmlNameForMessage(closing));
    }
    AdvanceXmlPosition(1);
    // Trimmed only now that all pieces are joined, so white space next to a child in the middle of
    // the text is kept.
    element.text = TrimmedXmlText(buffer);
    return true;
}

bool XmlReader::ReadChild(XmlElement& element, std::int32_t depth) {
    // Counted across the whole document and tested before the child is added, which bounds the
    // memory a wide, shallow document can take.
    if (++element_count > kXmlMaxElements) {
        return RecordXmlError("more than " + std::to_string(kXmlMaxElements) + " elements");
    }
    element.children.emplace_back();
    // The reference stays valid during the recursion, because deeper calls add to the child's own
    // list and not to this one.
    return ReadElement(element.children.back(), depth + 1);
}

// Character data up to the next '<' or the end of the document.
bool XmlReader::ReadTextRun(std::string& buffer) {
    // The caller has ruled out "<" at the position, so the run has at least one byte and the loop
    // in ReadContent moves forward. Without a later "<", find gives npos and min turns it into the
    // text's end.
    const std::size_t end = std::min(text.find('<', pos), text.size());
    const std::string_view raw = std::string_view(text).substr(pos, end - pos);
    if (raw.find('&') == std::string_view::npos) {
        buffer.append(raw);
    } else {
        std::string decoded;
        if (!DecodeXmlEntities(*this, raw, decoded)) {
            return false;
        }
        buffer.append(decoded);
    }
    AdvanceXmlPosition(end - pos);
    return true;
}
