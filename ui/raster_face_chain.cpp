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
        const std::lock_guard<std::mutex> guard(lock);
        if (!logged.insert(code_point).second) return;
    }
    WriteDebugLog(MissingGlyphLine(code_point));
}

}  // namespace

RasterGlyphChoice ChooseRasterGlyph(const stbtt_fontinfo* const* faces, std::size_t count, char32_t code_point) {
    for (std::size_t i = 0; i < count; ++i) {
        if (faces[i] == nullptr) continue;
        const int glyph = stbtt_FindGlyphIndex(faces[i], static_cast<int>(code_point));
        if (glyph != 0) return RasterGlyphChoice{i, glyph};
    }
    if (code_point >= 0x20 && code_point != 0xFFFD) NoteMissingOnce(code_point);
    return RasterGlyphChoice{0, 0};
}
