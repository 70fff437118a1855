/*
 * Walks a read position over a borrowed XML text and turns entity references into plain UTF-8.
 * Here pos changes in AdvanceXmlPosition alone, which keeps line in step with it, so the skipping
 * methods go through it. Decoding works on a separate view, passing from DecodeXmlEntities to
 * DecodeEntity and on to DecodeCharacterReference; it leaves pos and line as they are and uses the
 * scanner only to record a failure.
 */
#include "foundation/xml_scanner.h"

#include <algorithm>

#include "foundation/text.h"

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kMaxEntitySpan = 12;  // from "&" to ";": names of up to 11 bytes
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

bool IsXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    // The base decides here: 'a' gives 10, which is a digit in base 16 but -1 in base 10.
    return value < base ? value : -1;
}

bool IsForbiddenReference(std::uint32_t cp) { return cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF); }

// Decodes the reference named "#..." (at least two bytes) and appends it.
bool DecodeCharacterReference(XmlParser& scanner, std::string_view name, std::string& out) {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const int base = hex ? 16 : 10;
    const std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) {
        return scanner.RecordXmlError("an empty character reference");
    }
    std::uint32_t value = 0;
    for (const char c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0) {
            return scanner.RecordXmlError("a character reference that is not a number");
        }
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
        // Testing after each digit keeps the product from wrapping: value is at most 0x10FFFF
        // before the next step, and sixteen times that plus 15 still fits in 32 bits. For "#x41"
        // the value goes 4, then 4 * 16 + 1 = 65, the letter A.
        if (value > kMaxCodePoint) {
            return scanner.RecordXmlError("a character reference out of Unicode");
        }
    }
    if (IsForbiddenReference(value)) {
        return scanner.RecordXmlError("a character reference to NUL or to a surrogate, which XML does not allow");
    }
    AppendUtf8(out, static_cast<char32_t>(value));
    return true;
}

bool DecodeEntity(XmlParser& scanner, std::string_view name, std::string& out) {
    if (name == "lt") {
        out.push_back('<');
    } else if (name == "gt") {
        out.push_back('>');
    } else if (name == "amp") {
        out.push_back('&');
    } else if (name == "quot") {
        out.push_back('"');
    } else if (name == "apos") {
        out.push_back('\'');
    } else if (name.size() >= 2 && name[0] == '#') {
        return DecodeCharacterReference(scanner, name, out);
    } else {
        // A lone "#" and the empty name of "&;" end here too, so the character decoder can read
        // name[1] without a length test.
        return scanner.RecordXmlError("the entity &" + std::string(name) + "; is not known");
    }
    return true;
}

std::string_view RestOf(const XmlParser& scanner) {
    // substr throws when the start lies past the end, so such a position gives an empty view
    // instead.
    return scanner.pos >= scanner.text.size() ? std::string_view() : std::string_view(scanner.text).substr(scanner.pos);
}

}  // namespace

void XmlParser::AdvanceXmlPosition(std::uint64_t n) {
    // n is cut to the text's size before the addition, so a huge n cannot wrap the sum and move
    // the target backwards.
    const std::uint64_t target = std::min<std::uint64_t>(text.size(), pos + std::min<std::uint64_t>(n, text.size()));
    for (; pos < target; ++pos) {
        if (text[pos] == '\n') {
            ++line;
        }
    }
}

void XmlParser::SkipXmlWhitespace() {
    while (pos < text.size() && IsXmlSpace(text[pos])) {
        AdvanceXmlPosition(1);
    }
}

void XmlParser::SkipXmlProlog() {
    if (pos == 0 && RestOf(*this).starts_with(kByteOrderMark)) {
        AdvanceXmlPosition(kByteOrderMark.size());
    }
    for (;;) {
        SkipXmlWhitespace();
        const std::string_view rest = RestOf(*this);
        if (rest.starts_with("<?")) {
            const std::size_t close = rest.find("?>");
            if (close == std::string_view::npos) {
                RecordXmlError("a declaration is not closed");
                return;
            }
            AdvanceXmlPosition(close + 2);
        } else if (rest.starts_with("<!--")) {
            // The search starts behind the opening "<!--", so its own dashes cannot serve as the
            // end: "<!-->" stays unclosed, while "<!---->" closes at 4 and is 7 bytes long.
            const std::size_t close = rest.size() < 7 ? std::string_view::npos : rest.find("-->", 4);
            if (close == std::string_view::npos) {
                RecordXmlError("a comment is not closed");
                return;
            }
            AdvanceXmlPosition(close + 3);
        } else if (rest.starts_with("<!")) {
            // Comments also begin with "<!", so this test has to come after theirs.
            RecordXmlError("a DOCTYPE or declaration of its own is not read");
            return;
        } else {
            // The root element, stray text and the end of the document all stop the loop here
            // without an error.
            return;
        }
    }
}

bool XmlParser::RecordXmlError(std::string message) {
    if (error.empty()) {
        error = std::move(message);
    }
    return false;
}

bool DecodeXmlEntities(XmlParser& scanner, std::string_view raw, std::string& out) {
    // raw must not view out's own buffer, which is emptied before raw is read.
    out.clear();
    std::size_t i = 0;
    while (i < raw.size()) {
        const std::size_t amp = raw.find('&', i);
        if (amp == std::string_view::npos) {
            out.append(raw.substr(i));
            break;
        }
        out.append(raw.substr(i, amp - i));
        const std::size_t semi = raw.find(';', amp);
        if (semi == std::string_view::npos || semi - amp > kMaxEntitySpan) {
            return scanner.RecordXmlError("an '&' that is not an entity");
        }
        if (!DecodeEntity(scanner, raw.substr(amp + 1, semi - amp - 1), out)) {
            return false;
        }
        // Decoded text is not scanned again: "&amp;lt;" becomes "&lt;" and not "<". In "a&lt;b"
        // the '&' is at 1 and the ';' at 4, so reading goes on at 5.
        i = semi + 1;
    }
    return true;
}
