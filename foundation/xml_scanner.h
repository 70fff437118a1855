#pragma once
// The low-level steps of the player's small XML reader: the read position with
// line counting, white space, what may stand before the root element, entity
// and character-reference decoding, and the first recorded error.
#include <cstdint>
#include <string>
#include <string_view>

struct XmlParser {
    explicit XmlParser(const std::string& document) : text(document) {}

    // The whole document; the caller keeps it alive and unchanged meanwhile.
    const std::string& text;
    std::uint64_t pos = 0;
    // Count of elements read; kept and limited by the element reader.
    std::uint64_t element_count = 1;
    std::int32_t line = 1;
    // The first failure of the document; empty while nothing failed.
    std::string error;

    // Moves forward by n bytes (at most to the end), counting line feeds.
    void AdvanceXmlPosition(std::uint64_t n);
    // Moves past space, tab, line feed and carriage return.
    void SkipXmlWhitespace();
    // Moves past a byte-order mark, white space, processing instructions and
    // comments before the root element. A DOCTYPE or an unclosed construct
    // records an error; the caller tests `error` afterwards.
    void SkipXmlProlog();
    // Records the message unless an error is already recorded; always false,
    // so a failing step can return its result directly.
    bool RecordXmlError(std::string message);
};

// Decodes the five predefined entities and character references of a raw
// attribute value or text run. On failure the error is recorded in the
// scanner and the output holds what was decoded before it. References to NUL
// or to surrogates are refused: XML does not allow those characters.
bool DecodeXmlEntities(XmlParser& scanner, std::string_view raw, std::string& out);
