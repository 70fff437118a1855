/*
 * Builds the text of a ToUnicode CMap and hangs it on a font dictionary through libharu.
 * UnicodeCMap walks the 256 possible first bytes and sorts each into one of two lists, whole-row
 * ranges or single codes, which AppendBlocks then cuts into counted blocks between a fixed head
 * and tail. ReplaceToUnicodeMap puts that text into a new stream object and sets it on the font.
 */
#include "review/reports/pdf_to_unicode.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_objects.h>

namespace {

constexpr int kEntriesPerBlock = 100;  // the most one "beginbfrange" or "beginbfchar" may hold

bool IsSurrogateRow(int first_byte) { return first_byte >= 0xD8 && first_byte <= 0xDF; }

// First byte 0x41 gives "<4100> <41FF> <4100>": 4100 reads as 4100, 4101 as 4101, up to 41FF.
std::string RangeLine(int first_byte) {
    char line[40];
    std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", first_byte, first_byte, first_byte);
    return line;
}

// A character above FFFF becomes a surrogate pair: 1F600 less 10000 is F600, whose upper bits 3D
// give D83D and whose low ten bits 200 give DE00.
void AppendUtf16Hex(std::string& out, char32_t c) {
    char unit[8];
    const auto put = [&](unsigned u) {
        std::snprintf(unit, sizeof unit, "%04X", u & 0xFFFFu);
        out += unit;
    };
    if (c < 0x10000) {
        put(c);
    } else {
        put(0xD800 + ((c - 0x10000) >> 10));
        put(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

// The letters stand one after another inside one pair of brackets: code E000 read as "ab" gives
// "<E000> <00610062>".
std::string CharLine(unsigned code, const std::u32string& letters) {
    char source[16];
    std::snprintf(source, sizeof source, "<%04X> <", code);
    std::string line = source;
    for (const char32_t c : letters) AppendUtf16Hex(line, c);
    return line + ">\n";
}

// The count ahead of "begin" must match the entries that follow, so 250 lines become blocks of
// 100, 100 and 50. An empty list writes no block.
void AppendBlocks(std::string& text, const std::vector<std::string>& lines, const char* kind) {
    for (std::size_t start = 0; start < lines.size(); start += kEntriesPerBlock) {
        const std::size_t end = std::min(start + kEntriesPerBlock, lines.size());
        text += std::to_string(end - start) + " begin" + kind + "\n";
        for (std::size_t k = start; k < end; ++k) text += lines[k];
        text += std::string("end") + kind + "\n";
    }
}

}  // namespace

std::string UnicodeCMap(const CodeLetters& own) {
    std::vector<std::string> ranges, chars;
    for (int first_byte = 0; first_byte < 256; ++first_byte) {
        if (IsSurrogateRow(first_byte)) continue;
        // The first own code at or after the row's start; when its high byte is another, this row
        // has none. One own code is enough to write the row as 256 single entries, so no code is
        // mapped by both a range and an entry.
        const auto row = own.lower_bound(static_cast<uint16_t>(first_byte << 8));
        if (row == own.end() || row->first >> 8 != first_byte) {
            ranges.push_back(RangeLine(first_byte));
            continue;
        }
        // Wider than 16 bits on purpose: in row FF the loop ends only when the code reaches 10000.
        for (unsigned code = first_byte << 8; code <= (static_cast<unsigned>(first_byte) << 8 | 0xFF); ++code) {
            const auto mapped = own.find(static_cast<uint16_t>(code));
            chars.push_back(CharLine(code, mapped != own.end() ? mapped->second : std::u32string(1, code)));
        }
    }
    std::string text =
        "/CIDInit /ProcSet findresource begin\n"
        "12 dict begin\n"
        "begincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n"
        "/CMapType 2 def\n"
        "1 begincodespacerange\n"
        "<0000> <FFFF>\n"
        "endcodespacerange\n";
    AppendBlocks(text, ranges, "bfrange");
    AppendBlocks(text, chars, "bfchar");
    text +=
        "endcmap\n"
        "CMapName currentdict /CMap defineresource pop\n"
        "end\n"
        "end\n";
    return text;
}

bool ReplaceToUnicodeMap(HPDF_Doc doc, HPDF_Dict font, const CodeLetters& own) {
    if (doc == nullptr || font == nullptr) return false;
    // A former map stays in the file, unreferenced: nothing reads it.
    HPDF_Dict map = HPDF_DictStream_New(doc->mmgr, doc->xref);
    if (map == nullptr) return false;
    if (doc->compression_mode & HPDF_COMP_TEXT) map->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
    const std::string text = UnicodeCMap(own);
    if (HPDF_Stream_WriteStr(map->stream, text.c_str()) != HPDF_OK) return false;
    // Attached only after its text is written, so a stream that could not be filled never
    // displaces the font's former map.
    return HPDF_Dict_Add(font, "ToUnicode", map) == HPDF_OK;
}
