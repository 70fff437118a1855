#pragma once
// The faces the processor-side text rasterisers (burn-ins and watermarks,
// drawing texts in screenshots and exports) draw a character from: their own
// face when it has the character, else the first fallback face that has it
// (FallbackFacePaths), else their own face's replacement box, logged once as
// a missing glyph.
#include <cstddef>

struct stbtt_fontinfo;

struct RasterGlyphChoice {
    std::size_t face = 0;  // 0 the own face, then the fallbacks in order
    int glyph = 0;         // the glyph index in that face; 0 is the face's replacement box
};

// `faces[0]` is the own face; null entries are skipped.
RasterGlyphChoice ChooseRasterGlyph(const stbtt_fontinfo* const* faces, std::size_t count, char32_t code_point);

// The scale (pixels per font unit) a face that fills in for `face`, drawn at
// `face_scale`, is drawn at. By capitals, its H stands as tall as the face's,
// so that a line mixing scripts reads as one size (faces differ in their
// lines and letters: a CJK face's tall line would make its letters a size
// smaller, a serif's short capitals would make them a size larger); without
// an H in both, and for a face of dingbats (by_capitals false), the two
// faces' lines are one height.
float FillInScale(const stbtt_fontinfo& face, float face_scale, const stbtt_fontinfo& fill_in, bool by_capitals);
