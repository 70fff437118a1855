/*
 * Picks the face and glyph for a character and the scale at which a fallback face matches the main
 * one. ChooseRasterGlyph walks the faces in order and notes a character found in none; FillInScale
 * compares capital heights first and line heights second.
 */
#include "ui/raster_face_chain.h"

#include <mutex>
#include <set>

#include <stb_truetype.h>

#include "foundation/debug_log.h"
#include "ui/font_fallback.h"

namespace {

// Exports rasterise on their own threads, screenshots on the main one.
void NoteMissingOnce(char32_t code_point) {
    static std::mutex lock;
    static std::set<char32_t> logged;
    {
        // Guards the set across threads; the block ends before the log is written, so the lock is
        // not held meanwhile.
        const std::lock_guard<std::mutex> guard(lock);
        if (!logged.insert(code_point).second) return;
    }
    WriteWarningLog(MissingGlyphLine(code_point));
}

int LineHeightUnits(const stbtt_fontinfo& face) {
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&face, &ascent, &descent, &gap);
    // The descent is normally negative, so subtracting adds it: 800 and -200 give 1000.
    return ascent - descent;
}

// The top of the face's H in font units; 0 without one.
int CapitalHeightUnits(const stbtt_fontinfo& face) {
    const int capital = stbtt_FindGlyphIndex(&face, 'H');
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    return capital != 0 && stbtt_GetGlyphBox(&face, capital, &x0, &y0, &x1, &y1) != 0 ? y1 : 0;
}

}  // namespace

RasterGlyphChoice ChooseRasterGlyph(const stbtt_fontinfo* const* faces, std::size_t count, char32_t code_point) {
    for (std::size_t i = 0; i < count; ++i) {
        if (faces[i] == nullptr) continue;
        const int glyph = stbtt_FindGlyphIndex(faces[i], static_cast<int>(code_point));
        if (glyph != 0) return RasterGlyphChoice{i, glyph};
    }
    // Control characters and the replacement character itself are not logged.
    if (code_point >= 0x20 && code_point != 0xFFFD) NoteMissingOnce(code_point);
    return RasterGlyphChoice{0, 0};
}

float FillInScale(const stbtt_fontinfo& face, float face_scale, const stbtt_fontinfo& fill_in, bool by_capitals) {
    const int own_capital = by_capitals ? CapitalHeightUnits(face) : 0;
    const int fill_capital = own_capital > 0 ? CapitalHeightUnits(fill_in) : 0;
    // With capitals of 1400 and 700 units, a face scale of 0.02 becomes 0.04.
    if (fill_capital > 0) return face_scale * static_cast<float>(own_capital) / static_cast<float>(fill_capital);
    const int own_line = LineHeightUnits(face), fill_line = LineHeightUnits(fill_in);
    return own_line > 0 && fill_line > 0 ? face_scale * static_cast<float>(own_line) / static_cast<float>(fill_line)
                                         : face_scale;
}
