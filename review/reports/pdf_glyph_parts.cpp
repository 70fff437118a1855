#include "review/reports/pdf_glyph_parts.h"

#include <cstdint>
#include <vector>

#include <hpdf.h>
#include <hpdf_font.h>
#include <hpdf_fontdef.h>
#include <hpdf_streams.h>

namespace {

// The composite glyph flags that say what follows a part's glyph number.
constexpr uint16_t kArgsAreWords = 0x0001;
constexpr uint16_t kOneScale = 0x0008;
constexpr uint16_t kMoreParts = 0x0020;
constexpr uint16_t kTwoScales = 0x0040;
constexpr uint16_t kTwoByTwo = 0x0080;
constexpr std::size_t kGlyphHeader = 10;  // contour count and bounding box

uint16_t BigEndian16(const std::vector<HPDF_BYTE>& bytes, std::size_t at) {
    return static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]);
}

// A glyph's outline bytes as the face file holds them; empty for an empty
// glyph or one that cannot be read. The face's last glyph is never read: its
// end is not among the offsets the library keeps, and a face's last glyph is
// not an ideograph's part.
std::vector<HPDF_BYTE> GlyphBytes(HPDF_TTFontDefAttr face, uint16_t glyph) {
    if (glyph + 1 >= face->num_glyphs) return {};
    const HPDF_UINT32 start = face->glyph_tbl.offsets[glyph], end = face->glyph_tbl.offsets[glyph + 1];
    std::vector<HPDF_BYTE> bytes(end > start ? end - start : 0);
    if (bytes.empty()) return bytes;
    auto read = static_cast<HPDF_UINT>(bytes.size());
    const auto at = static_cast<HPDF_INT>(face->glyph_tbl.base_offset + start);
    if (HPDF_Stream_Seek(face->stream, at, HPDF_SEEK_SET) != HPDF_OK ||
        HPDF_Stream_Read(face->stream, bytes.data(), &read) != HPDF_OK || read != bytes.size())
        bytes.clear();
    return bytes;
}

// The glyph numbers a composite glyph is built from; none for a simple glyph.
std::vector<uint16_t> PartsOf(const std::vector<HPDF_BYTE>& glyph) {
    std::vector<uint16_t> parts;
    if (glyph.size() < kGlyphHeader || static_cast<int16_t>(BigEndian16(glyph, 0)) >= 0) return parts;
    std::size_t at = kGlyphHeader;
    uint16_t flags = kMoreParts;
    while ((flags & kMoreParts) != 0 && at + 4 <= glyph.size()) {
        flags = BigEndian16(glyph, at);
        parts.push_back(BigEndian16(glyph, at + 2));
        at += 4 + ((flags & kArgsAreWords) != 0 ? 4 : 2);
        at += (flags & kOneScale) != 0 ? 2 : (flags & kTwoScales) != 0 ? 4 : (flags & kTwoByTwo) != 0 ? 8 : 0;
    }
    return parts;
}

HPDF_TTFontDefAttr EmbeddedTrueTypeFace(HPDF_Dict font) {
    if (font == nullptr || font->attr == nullptr) return nullptr;
    const HPDF_FontDef definition = static_cast<HPDF_FontAttr>(font->attr)->fontdef;
    if (definition == nullptr || definition->type != HPDF_FONTDEF_TYPE_TRUETYPE) return nullptr;
    auto* face = static_cast<HPDF_TTFontDefAttr>(definition->attr);
    const bool readable = face != nullptr && face->embedding && face->stream != nullptr &&
                          face->glyph_tbl.flgs != nullptr && face->glyph_tbl.offsets != nullptr;
    return readable ? face : nullptr;
}

}  // namespace

void KeepCompositeGlyphParts(HPDF_Dict font) {
    const HPDF_TTFontDefAttr face = EmbeddedTrueTypeFace(font);
    if (face == nullptr) return;
    HPDF_BYTE* used = face->glyph_tbl.flgs;
    std::vector<uint16_t> waiting;
    for (uint16_t glyph = 0; glyph < face->num_glyphs; ++glyph)
        if (used[glyph] != 0) waiting.push_back(glyph);
    while (!waiting.empty()) {
        const uint16_t glyph = waiting.back();
        waiting.pop_back();
        for (const uint16_t part : PartsOf(GlyphBytes(face, glyph))) {
            if (part >= face->num_glyphs || used[part] != 0) continue;
            used[part] = 1;
            waiting.push_back(part);  // a part may itself be composite
        }
    }
}
