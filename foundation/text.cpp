#include "foundation/text.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace {

bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
char LowerAscii(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

bool IsSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

template <typename Predicate>
std::string_view TrimBy(std::string_view text, Predicate is_trimmed) {
    while (!text.empty() && is_trimmed(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_trimmed(text.back())) text.remove_suffix(1);
    return text;
}

constexpr char32_t kReplacementCharacter = 0xFFFD;

void AppendUtf16(std::u16string& out, char32_t code_point) {
    if (code_point < 0x10000) {
        out.push_back(static_cast<char16_t>(code_point));
        return;
    }
    const char32_t offset = code_point - 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (offset >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (offset & 0x3FF)));
}

// One step of UTF-8 reading: either a whole well-formed sequence, or the
// maximal ill-formed subpart that must become one U+FFFD.
struct Utf8Step {
    std::size_t length = 1;
    bool valid = false;
    char32_t code_point = kReplacementCharacter;
};

// The sequence length a first byte announces and the allowed range of the
// byte after it (later continuation bytes are always 80..BF); 0 when the
// byte cannot begin a sequence.
struct LeadRule {
    std::size_t length;
    unsigned char second_low;
    unsigned char second_high;
};

LeadRule RuleForLeadByte(unsigned char b) {
    if (b < 0x80) return {1, 0, 0};
    if (b >= 0xC2 && b <= 0xDF) return {2, 0x80, 0xBF};
    if (b == 0xE0) return {3, 0xA0, 0xBF};
    if (b == 0xED) return {3, 0x80, 0x9F};  // excludes encoded surrogates
    if (b >= 0xE1 && b <= 0xEF) return {3, 0x80, 0xBF};
    if (b == 0xF0) return {4, 0x90, 0xBF};  // excludes overlong forms
    if (b >= 0xF1 && b <= 0xF3) return {4, 0x80, 0xBF};
    if (b == 0xF4) return {4, 0x80, 0x8F};  // nothing beyond U+10FFFF
    return {0, 0, 0};
}

Utf8Step ReadUtf8Step(const unsigned char* bytes, std::size_t left) {
    const unsigned char lead = bytes[0];
    const LeadRule rule = RuleForLeadByte(lead);
    if (rule.length == 0) return {};
    if (rule.length == 1) return {1, true, lead};

    char32_t code_point = lead & (0xFF >> (rule.length + 1));
    for (std::size_t k = 1; k < rule.length; ++k) {
        const unsigned char low = k == 1 ? rule.second_low : 0x80;
        const unsigned char high = k == 1 ? rule.second_high : 0xBF;
        if (k >= left || bytes[k] < low || bytes[k] > high) return {k, false, kReplacementCharacter};
        code_point = (code_point << 6) | (bytes[k] & 0x3F);
    }
    return {rule.length, true, code_point};
}

template <typename Sink>
void ForEachUtf8Step(std::string_view text, Sink sink) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t at = 0;
    while (at < text.size()) {
        const Utf8Step step = ReadUtf8Step(bytes + at, text.size() - at);
        sink(step, text.substr(at, step.length));
        at += step.length;
    }
}

}  // namespace

bool IsCSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

void AppendUtf8(std::string& out, char32_t code_point) {
    if (code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) code_point = 0xFFFD;
    if (code_point < 0x80) {
        out.push_back(static_cast<char>(code_point));
    } else if (code_point < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code_point >> 6)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else if (code_point < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code_point >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code_point >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code_point >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (code_point & 0x3F)));
    }
}

// ---- Case mapping and trimming ------------------------------------------------

std::string LowercaseAscii(std::string text) {
    for (char& c : text) c = LowerAscii(c);
    return text;
}

std::string ToLowerAscii(std::string_view text) { return LowercaseAscii(std::string(text)); }

bool IsAsciiLetter(char c) { return IsAsciiUpper(c) || IsAsciiLower(c); }

bool StartsWithDrive(std::string_view text) { return text.size() >= 2 && IsAsciiLetter(text[0]) && text[1] == ':'; }

std::string ToUpperAscii(std::string text) {
    for (char& c : text) {
        if (IsAsciiLower(c)) c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

std::string TrimLower(std::string_view text) { return LowercaseAscii(std::string(TrimBy(text, IsSpaceOrTab))); }

std::string TrimSpaces(std::string_view text) { return std::string(TrimBy(text, IsCSpace)); }

// ---- Tests ----------------------------------------------------------------------

bool HasNonSpace(std::string_view text) {
    for (char c : text) {
        if (!IsCSpace(c)) return true;
    }
    return false;
}

bool EndsWithNoCase(std::string_view text, const char* lower_suffix) {
    const std::string_view suffix(lower_suffix ? lower_suffix : "");
    if (suffix.size() > text.size()) return false;
    const std::string_view tail = text.substr(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        if (LowerAscii(tail[i]) != suffix[i]) return false;
    }
    return true;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;  // the length is not a secret
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

// ---- Reading and formatting -----------------------------------------------------

std::string FormatByteSize(uint64_t bytes) {
    constexpr uint64_t kKibi = 1024;
    constexpr uint64_t kMebi = 1024 * 1024;
    char buffer[64];
    if (bytes < kKibi) {
        std::snprintf(buffer, sizeof buffer, "%llu B", static_cast<unsigned long long>(bytes));
    } else if (bytes < kMebi) {
        std::snprintf(buffer, sizeof buffer, "%.1f KB", static_cast<double>(bytes) / kKibi);
    } else {
        std::snprintf(buffer, sizeof buffer, "%.1f MB", static_cast<double>(bytes) / kMebi);
    }
    return buffer;
}

std::vector<const char*> CStringPointers(const std::vector<std::string>& texts) {
    std::vector<const char*> pointers;
    pointers.reserve(texts.size());
    for (const std::string& text : texts) pointers.push_back(text.c_str());
    return pointers;
}

// ---- Unicode --------------------------------------------------------------------

std::string SanitizeUtf8(const char* bytes, std::size_t size) {
    if (!bytes) return {};
    return SanitizeUtf8(std::string_view(bytes, size));
}

bool IsWellFormedUtf8(std::string_view text) {
    bool well_formed = true;
    ForEachUtf8Step(text, [&well_formed](const Utf8Step& step, std::string_view) { well_formed &= step.valid; });
    return well_formed;
}

std::string ReplaceIllFormedUtf8(std::string_view text, std::string_view mark) {
    std::string out;
    out.reserve(text.size());
    ForEachUtf8Step(text, [&](const Utf8Step& step, std::string_view read) {
        if (step.valid) {
            out.append(read);
            return;
        }
        for (std::size_t i = 0; i < read.size(); ++i) out.append(mark);
    });
    return out;
}

std::string EscapeIllFormedPath(std::string_view path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (IsWellFormedUtf8(path)) return std::string(path);
    std::string out;
    out.reserve(path.size() + 8);
    const auto escape = [&out](char c) {
        const auto value = static_cast<unsigned char>(c);
        out += '%';
        out += kHex[value >> 4];
        out += kHex[value & 0x0F];
    };
    ForEachUtf8Step(path, [&](const Utf8Step& step, std::string_view read) {
        // "%" itself is escaped too, so the escaped form reads back unambiguously.
        if (step.valid && read != "%") out.append(read);
        else
            for (char c : read) escape(c);
    });
    return out;
}

std::string UnescapeIllFormedPath(std::string_view text) {
    if (text.find('%') == std::string_view::npos) return std::string(text);
    const auto hex = [](char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    };
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        const int high = text[at] == '%' && at + 2 < text.size() ? hex(text[at + 1]) : -1;
        const int low = high >= 0 ? hex(text[at + 2]) : -1;
        if (low < 0) {
            bytes.push_back(text[at]);
            continue;
        }
        bytes.push_back(static_cast<char>(high * 16 + low));
        at += 2;
    }
    return IsWellFormedUtf8(bytes) ? std::string(text) : bytes;
}

std::string SanitizeUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    ForEachUtf8Step(bytes, [&out](const Utf8Step& step, std::string_view read) {
        if (step.valid) out.append(read);
        else
            AppendUtf8(out, kReplacementCharacter);
    });
    return out;
}

std::u16string Utf8ToWide(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    ForEachUtf8Step(text, [&out](const Utf8Step& step, std::string_view) { AppendUtf16(out, step.code_point); });
    return out;
}

namespace {

// The allowed range of a sequence's second byte, from its lead byte.
bool SecondByteFits(unsigned char lead, unsigned char next) {
    if (lead == 0xE0) return next >= 0xA0 && next <= 0xBF;
    if (lead == 0xED) return next >= 0x80 && next <= 0x9F;
    if (lead == 0xF0) return next >= 0x90 && next <= 0xBF;
    if (lead == 0xF4) return next >= 0x80 && next <= 0x8F;
    return next >= 0x80 && next <= 0xBF;
}

}  // namespace

Utf8Character DecodeUtf8At(std::string_view text, std::size_t at) {
    if (at >= text.size()) return {};
    const auto lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return {lead, 1, true};
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0) return {0xFFFD, 1, false};
    char32_t value = lead & (length == 2 ? 0x1F : length == 3 ? 0x0F : 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        if (at + k >= text.size()) return {0xFFFD, k, false};
        const auto next = static_cast<unsigned char>(text[at + k]);
        const bool fits = k == 1 ? SecondByteFits(lead, next) : (next & 0xC0) == 0x80;
        if (!fits) return {0xFFFD, k, false};
        value = (value << 6) | (next & 0x3F);
    }
    return {value, length, true};
}

std::u32string DecodeUtf8CodePoints(std::string_view text) {
    std::u32string points;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80           ? 1
                           : (lead >> 5) == 0x6  ? 2
                           : (lead >> 4) == 0xE  ? 3
                           : (lead >> 3) == 0x1E ? 4
                                                 : 0;
        if (length == 1) {
            points.push_back(lead);
            ++i;
            continue;
        }
        bool good = length > 0 && i + static_cast<std::size_t>(length) <= text.size();
        char32_t value = length == 2 ? (lead & 0x1F) : length == 3 ? (lead & 0x0F) : (lead & 0x07);
        for (int k = 1; good && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            good = (next & 0xC0) == 0x80;
            value = (value << 6) | (next & 0x3F);
        }
        points.push_back(good ? value : 0xFFFD);
        i += good ? static_cast<std::size_t>(length) : 1;
    }
    return points;
}

bool CopyWholeTextToBuffer(std::string_view text, char* buffer, std::size_t size) {
    if (buffer == nullptr || text.size() + 1 > size) return false;
    text.copy(buffer, text.size());
    buffer[text.size()] = '\0';
    return true;
}

void CopyTextToBufferAtCharacter(std::string_view text, char* buffer, std::size_t size) {
    if (buffer == nullptr || size == 0) return;
    std::size_t length = std::min(text.size(), size - 1);
    // Back off continuation bytes (10xxxxxx) so that the cut falls before a
    // character's lead byte, never inside the character.
    if (length < text.size())
        while (length > 0 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) --length;
    text.copy(buffer, length);
    buffer[length] = '\0';
}

std::string CountOf(int64_t count, std::string_view noun) {
    std::string text = std::to_string(count);
    text += ' ';
    text += noun;
    if (count != 1) text += 's';
    return text;
}

namespace {

struct CaseRange {
    char32_t first, last;
};

// Ranges where a capital and its small letter sit side by side: the capital
// is the even code point in the first list, the odd one in the second.
constexpr std::array<CaseRange, 11> kEvenCapitalPairs{{{0x0100, 0x012F},
                                                       {0x0132, 0x0137},
                                                       {0x014A, 0x0177},
                                                       {0x01DE, 0x01EF},
                                                       {0x01F8, 0x021F},
                                                       {0x0222, 0x0233},
                                                       {0x0460, 0x0481},
                                                       {0x048A, 0x04BF},
                                                       {0x04D0, 0x052F},
                                                       {0x1E00, 0x1E95},
                                                       {0x1EA0, 0x1EFF}}};
constexpr std::array<CaseRange, 4> kOddCapitalPairs{
    {{0x0139, 0x0148}, {0x0179, 0x017E}, {0x01CD, 0x01DC}, {0x04C1, 0x04CE}}};

bool InCodeRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

char32_t UpperCaseOfPair(char32_t c) {
    for (const CaseRange& r : kEvenCapitalPairs)
        if (InCodeRange(c, r.first, r.last) && (c & 1u) == 1u) return c - 1;
    for (const CaseRange& r : kOddCapitalPairs)
        if (InCodeRange(c, r.first, r.last) && (c & 1u) == 0u) return c - 1;
    return c;
}

}  // namespace

char32_t SimpleUpperCase(char32_t c) {
    if (InCodeRange(c, 'a', 'z') || InCodeRange(c, 0xE0, 0xF6) || InCodeRange(c, 0xF8, 0xFE)) return c - 0x20;
    switch (c) {
        case 0xB5: return 0x039C;
        case 0xFF: return 0x0178;
        case 0x0131: return 'I';
        case 0x017F: return 'S';
        case 0x01DD: return 0x018E;
        case 0x03AC: return 0x0386;
        case 0x03C2: return 0x03A3;
        case 0x03CC: return 0x038C;
        case 0x04CF: return 0x04C0;
        default: break;
    }
    if (InCodeRange(c, 0x03AD, 0x03AF)) return c - 37;
    if (InCodeRange(c, 0x03B1, 0x03C1) || InCodeRange(c, 0x03C3, 0x03CB)) return c - 0x20;
    if (c == 0x03CD || c == 0x03CE) return c - 63;
    if (InCodeRange(c, 0x0430, 0x044F)) return c - 0x20;
    if (InCodeRange(c, 0x0450, 0x045F)) return c - 0x50;
    if (InCodeRange(c, 0x0561, 0x0586)) return c - 0x30;
    if (InCodeRange(c, 0xFF41, 0xFF5A)) return c - 0x20;
    return UpperCaseOfPair(c);
}
