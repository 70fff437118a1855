#include "review/reports/pdf_to_unicode.h"

#include <cstdio>

#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_objects.h>

namespace {

constexpr int kRangesPerBlock = 100;  // the most one "beginbfrange" may hold

bool IsSurrogateRow(int first_byte) { return first_byte >= 0xD8 && first_byte <= 0xDF; }

std::string RangeLine(int first_byte) {
    char line[40];
    std::snprintf(line, sizeof line, "<%02X00> <%02XFF> <%02X00>\n", first_byte, first_byte, first_byte);
    return line;
}

}  // namespace

std::string IdentityUnicodeCMap() {
    std::string ranges[256];
    int count = 0;
    for (int first_byte = 0; first_byte < 256; ++first_byte)
        if (!IsSurrogateRow(first_byte)) ranges[count++] = RangeLine(first_byte);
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
    for (int start = 0; start < count; start += kRangesPerBlock) {
        const int end = start + kRangesPerBlock < count ? start + kRangesPerBlock : count;
        text += std::to_string(end - start) + " beginbfrange\n";
        for (int k = start; k < end; ++k) text += ranges[k];
        text += "endbfrange\n";
    }
    text +=
        "endcmap\n"
        "CMapName currentdict /CMap defineresource pop\n"
        "end\n"
        "end\n";
    return text;
}

bool ReplaceToUnicodeMap(HPDF_Doc doc, HPDF_Dict font) {
    if (doc == nullptr || font == nullptr) return false;
    // The library's own map stays in the file, unreferenced: nothing reads it.
    HPDF_Dict map = HPDF_DictStream_New(doc->mmgr, doc->xref);
    if (map == nullptr) return false;
    if (doc->compression_mode & HPDF_COMP_TEXT) map->filter = HPDF_STREAM_FILTER_FLATE_DECODE;
    const std::string text = IdentityUnicodeCMap();
    if (HPDF_Stream_WriteStr(map->stream, text.c_str()) != HPDF_OK) return false;
    return HPDF_Dict_Add(font, "ToUnicode", map) == HPDF_OK;
}
