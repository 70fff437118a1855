#include "review/reports/pdf_shaped_letters.h"

#include <algorithm>

// Unshaped, such letters would be set one by one from the character map as
// they stand unjoined: the i sign after its consonant, the virama shown.
bool TakesFormFromNeighbours(char32_t c) {
    return (c >= 0x0900 && c <= 0x0DFF) || (c >= 0x0E00 && c <= 0x0FFF) || (c >= 0x1000 && c <= 0x109F) ||
           (c >= 0x1780 && c <= 0x17FF) || (c >= 0xA8E0 && c <= 0xA8FF);
}

bool HoldsShapedScript(const std::u32string& letters) {
    return std::any_of(letters.begin(), letters.end(), TakesFormFromNeighbours);
}

bool IsJoinedForm(char32_t c) { return (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF); }

std::vector<std::u32string> LettersOfGlyphs(const ShapedLine& line, const std::u32string& letters) {
    std::vector<std::u32string> read(line.glyphs.size());
    for (std::size_t first = 0; first < line.glyphs.size();) {
        const std::size_t cluster = line.glyphs[first].cluster;
        std::size_t end = first, next = letters.size();
        while (end < line.glyphs.size() && line.glyphs[end].cluster == cluster) ++end;
        for (const ShapedGlyph& glyph : line.glyphs)
            if (glyph.cluster > cluster) next = std::min(next, glyph.cluster);
        for (std::size_t k = first, at = cluster; k < end; ++k) {
            const std::size_t take = k + 1 == end ? next - std::min(at, next) : at < next ? 1 : 0;
            read[k] = take > 0 ? letters.substr(at, take) : std::u32string(1, U'\u200D');  // a joiner reads as nothing
            at += take;
        }
        first = end;
    }
    return read;
}
