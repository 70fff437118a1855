#pragma once
// The player's small XML reader: a strict, bounded recursive reader that turns
// one element with its attributes, text and children into a tree and stops at
// the first fault. It reads the small documents the player takes in (colour
// decision lists); it does not read DOCTYPEs, and its limits keep a hostile
// file from exhausting the stack or memory.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/xml_scanner.h"

inline constexpr std::int32_t kXmlMaxDepth = 32;          // the root is depth 1
inline constexpr std::size_t kXmlMaxAttributes = 32;      // on one element
inline constexpr std::uint64_t kXmlMaxElements = 160000;  // in one document, the root included

struct XmlElement {
    // Local name: what follows the last ':' of the name as written.
    std::string name;
    // (local name, decoded value) in document order.
    std::vector<std::pair<std::string, std::string>> attributes;
    // All character data, entities decoded and CDATA as written, joined in
    // document order and trimmed of XML white space at both ends.
    std::string text;
    std::vector<XmlElement> children;
    // The line of the element's '<', counted from 1.
    std::uint32_t line = 1;
};

// One reader per document. `element_count` counts the elements read so far; whoever
// creates the reader leaves it at 1 for the root.
struct XmlReader : XmlParser {
    using XmlParser::XmlParser;

    // Reads the element whose '<' stands at the position into `element`. On
    // success the position stands right after its end ("/>" or the closing
    // tag). False means `error` holds the fault (or an earlier one).
    bool ReadElement(XmlElement& element, std::int32_t depth);
    // The longest run of name bytes from the position (ASCII letters, digits,
    // '-', '.', ':', '_' and every byte from 0x80 up); possibly empty.
    std::string ReadName();
    // Writes "line " + the current line + ": " + message into `out`; false.
    bool FailAtLine(std::string_view message, std::string& out) const;

private:
    bool ReadAttributes(XmlElement& element, const std::string& raw, bool& empty_element);
    bool ReadAttribute(XmlElement& element, const std::string& raw);
    bool ReadContent(XmlElement& element, const std::string& raw, std::int32_t depth);
    bool ReadClosingTag(XmlElement& element, const std::string& raw, std::string& buffer);
    bool ReadChild(XmlElement& element, std::int32_t depth);
    bool ReadTextRun(std::string& buffer);
};

// What follows the last ':' of a name (empty when it ends in ':'); the whole
// name when it has no ':'.
std::string XmlLocalName(std::string_view name);
// A name as messages show it: up to 40 bytes as it stands; a longer one cut to
// 40 bytes, never inside a UTF-8 character, followed by "...".
std::string XmlNameForMessage(std::string_view name);
