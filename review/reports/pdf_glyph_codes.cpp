/*
 * Collects private-use codes while text is laid out, then teaches one font what they mean. CodeOf
 * and ReadAs only fill maps held in the object and touch no document. WriteInto reads those maps
 * and changes the font's code-to-glyph map, width array, subset flags and ToUnicode map, so it has
 * to come after the last CodeOf and ReadAs call.
 */
#include "review/reports/pdf_glyph_codes.h"

#include <hpdf.h>
#include <hpdf_doc.h>
#include <hpdf_font.h>
#include <hpdf_fontdef.h>
#include <hpdf_objects.h>
#include <hpdf_streams.h>

#include "review/reports/pdf_to_unicode.h"

namespace {

// Given out from the top of the private-use area down: a user's own
// private-use characters, if any, sit at its start.
constexpr uint16_t kFirstCode = 0xF8FF;
constexpr uint16_t kLastCode = 0xE000;

// Sets the code's two-byte entry of the font's code-to-glyph map, which the
// library wrote whole (every code) into its memory buffers.
bool SetMapEntry(HPDF_Stream map, uint16_t code, uint16_t glyph) {
    // Each code takes two bytes, high byte first: 0xF8FF (63743) sits at 127486. The pair may
    // straddle two buffers, so each byte is tested against the buffer's range by itself.
    const HPDF_UINT at = static_cast<HPDF_UINT>(code) * 2;
    HPDF_UINT start = 0;
    for (HPDF_UINT index = 0; index < HPDF_MemStream_GetBufCount(map); ++index) {
        HPDF_UINT length = 0;
        HPDF_BYTE* bytes = HPDF_MemStream_GetBufPtr(map, index, &length);
        if (bytes == nullptr) return false;
        for (HPDF_UINT k = 0; k < 2; ++k)
            if (at + k >= start && at + k < start + length)
                bytes[at + k - start] = static_cast<HPDF_BYTE>(k == 0 ? glyph >> 8 : glyph & 0xFF);
        // Done only once the low byte's buffer is reached; until then the next buffer may still
        // hold it.
        if (at + 1 < start + length) return true;
        start += length;
    }
    return false;
}

}  // namespace

uint16_t PdfGlyphCodes::CodeOf(uint16_t glyph, const std::u32string& letters, int width) {
    // The letters are part of the key, so one glyph standing for two spellings gets two codes. The
    // width is not: the first one given stays.
    const auto key = std::make_pair(glyph, letters);
    const auto known = known_.find(key);
    if (known != known_.end()) return known->second;
    // The difference is 6399, so the 6400th code, 0xE000, is still given out and the next request
    // gets 0.
    if (codes_.size() > static_cast<std::size_t>(kFirstCode - kLastCode)) return 0;
    const auto code = static_cast<uint16_t>(kFirstCode - codes_.size());
    known_.emplace(key, code);
    codes_.emplace(code, Code{glyph, width, letters});
    return code;
}

void PdfGlyphCodes::ReadAs(char32_t code, const std::u32string& letters) {
    // The faces' codes are two bytes: a character past them is never set for its shape.
    if (code <= 0xFFFF) readings_[static_cast<uint16_t>(code)] = letters;
}

bool PdfGlyphCodes::WriteInto(HPDF_Doc doc, HPDF_Dict font) const {
    // Without codes only the readings need writing; with neither, the font is left alone and this
    // succeeds.
    if (codes_.empty()) return readings_.empty() || ReplaceToUnicodeMap(doc, font, readings_);
    if (doc == nullptr || font == nullptr || font->attr == nullptr) return false;
    const auto* attr = static_cast<HPDF_FontAttr>(font->attr);
    const HPDF_Dict descendant = attr->descendant_font;
    if (descendant == nullptr || attr->fontdef == nullptr || attr->fontdef->type != HPDF_FONTDEF_TYPE_TRUETYPE)
        return false;
    auto* face = static_cast<HPDF_TTFontDefAttr>(attr->fontdef->attr);
    auto* map = static_cast<HPDF_Dict>(HPDF_Dict_GetItem(descendant, "CIDToGIDMap", HPDF_OCLASS_DICT));
    auto* widths = static_cast<HPDF_Array>(HPDF_Dict_GetItem(descendant, "W", HPDF_OCLASS_ARRAY));
    if (face == nullptr || face->glyph_tbl.flgs == nullptr || map == nullptr || map->stream == nullptr ||
        map->stream->type != HPDF_STREAM_MEMORY || widths == nullptr)
        return false;
    CodeLetters letters = readings_;
    for (const auto& [code, own] : codes_) {
        if (own.glyph >= face->num_glyphs || !SetMapEntry(map->stream, code, own.glyph)) return false;
        face->glyph_tbl.flgs[own.glyph] = 1;  // embedded with the subset
        // Each code adds a pair to the width array, the code and then a one-element array, such as
        // 63743 [600].
        HPDF_Array width = HPDF_Array_New(doc->mmgr);
        if (width == nullptr || HPDF_Array_AddNumber(widths, code) != HPDF_OK ||
            HPDF_Array_Add(widths, width) != HPDF_OK || HPDF_Array_AddNumber(width, own.width) != HPDF_OK)
            return false;
        // emplace keeps an entry already there, so a reading set through ReadAs for the same code
        // wins.
        letters.emplace(code, own.letters);
    }
    return ReplaceToUnicodeMap(doc, font, letters);
}
