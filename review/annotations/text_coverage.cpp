#include "review/annotations/text_coverage.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <vector>

#include <stb_truetype.h>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "review/annotations/text_wrap.h"
#include "ui/font_fallback.h"
#include "ui/fonts_files.h"
#include "ui/raster_face_chain.h"

namespace {

// A face file read once and kept for the run (screenshots come in series).
// Exports draw text on their own thread while screenshots draw on the main
// one, so the cache is locked; a kept face never moves.
const std::vector<unsigned char>* FontBytes(const std::string& path) {
    static std::mutex lock;
    static std::map<std::string, std::vector<unsigned char>> loaded;
    const std::lock_guard<std::mutex> guard(lock);
    auto found = loaded.find(path);
    if (found == loaded.end()) {
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        found = loaded.emplace(path, std::move(bytes)).first;
    }
    return found->second.empty() ? nullptr : &found->second;
}

// Code points of the text, ill-formed bytes as U+FFFD.
std::u32string CodePoints(const std::string& text) {
    std::u32string out;
    const std::u16string units = Utf8ToWide(text);
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t unit = units[i];
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] < 0xE000) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        out.push_back(unit);
    }
    return out;
}

// Lays one glyph's coverage into the mask at a whole-pixel origin.
void StampGlyph(CoverageMask& mask, const stbtt_fontinfo& font, float scale, int glyph, int x, int y) {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&font, glyph, scale, scale, &x0, &y0, &x1, &y1);
    // A glyph wholly outside the mask costs no rendering.
    if (x + x1 <= mask.x || x + x0 >= mask.x + mask.w || y + y1 <= mask.y || y + y0 >= mask.y + mask.h) return;
    int width = 0, height = 0, x_off = 0, y_off = 0;
    unsigned char* bitmap = stbtt_GetGlyphBitmap(&font, scale, scale, glyph, &width, &height, &x_off, &y_off);
    if (!bitmap) return;
    for (int row = 0; row < height; ++row) {
        const int my = y + y_off + row - mask.y;
        if (my < 0 || my >= mask.h) continue;
        for (int col = 0; col < width; ++col) {
            const int mx = x + x_off + col - mask.x;
            if (mx < 0 || mx >= mask.w) continue;
            float& cell = mask.values[static_cast<std::size_t>(my) * static_cast<std::size_t>(mask.w) + mx];
            cell = std::max(cell, bitmap[row * width + col] / 255.0f);
        }
    }
    stbtt_FreeBitmap(bitmap, nullptr);
}

// The stroke's face and the fallback faces for what it lacks, each with its
// scale: the face's for the pixel height, the fallbacks' by FillInScale.
struct TextFaces {
    std::vector<stbtt_fontinfo> faces;
    std::vector<float> scales;

    TextFaces(const std::string& own_path, const std::vector<unsigned char>& own, float pixels) {
        if (!Add(own, stbtt_ScaleForPixelHeight, pixels)) return;  // the own face comes first, or nothing is drawn
        for (const std::string& path : FallbackFacePaths()) {
            const std::vector<unsigned char>* bytes = path != own_path ? FontBytes(path) : nullptr;
            if (bytes == nullptr) continue;
            const bool by_capitals = SizedByCapitals(path);
            Add(
                *bytes,
                [&](const stbtt_fontinfo* face, float) {
                    return FillInScale(faces.front(), scales.front(), *face, by_capitals);
                },
                pixels);
        }
    }
    bool Usable() const { return !faces.empty(); }
    // The face index and glyph that draw the character.
    RasterGlyphChoice Choose(char32_t c) const {
        std::vector<const stbtt_fontinfo*> chain;
        for (const stbtt_fontinfo& face : faces) chain.push_back(&face);
        return ChooseRasterGlyph(chain.data(), chain.size(), c);
    }
    float AdvanceOf(const RasterGlyphChoice& choice) const {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&faces[choice.face], choice.glyph, &advance, &bearing);
        return advance * scales[choice.face];
    }

    // The own face's kerning between the glyph and the next character.
    float KernBefore(const RasterGlyphChoice& choice, char32_t next) const {
        if (choice.face != 0) return 0.0f;
        const int glyph = stbtt_FindGlyphIndex(&faces[0], static_cast<int>(next));
        return glyph == 0 ? 0.0f : scales[0] * stbtt_GetGlyphKernAdvance(&faces[0], choice.glyph, glyph);
    }

private:
    template <typename ScaleOf>
    bool Add(const std::vector<unsigned char>& bytes, const ScaleOf& scale_of, float pixels) {
        stbtt_fontinfo face;
        const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&face, bytes.data(), offset)) return false;
        const float scale = scale_of(&face, pixels);
        faces.push_back(face);
        scales.push_back(scale);
        return true;
    }
};

// One line of glyphs, each with its pen position from the line's start, and
// the line's advance: its width as it is inked, kerning included.
struct RasterLine {
    std::vector<std::pair<RasterGlyphChoice, float>> glyphs;
    float width = 0.0f;
};

// One line (no line feeds) as the faces ink it.
RasterLine RasterLineOf(const TextFaces& faces, std::string_view piece) {
    const std::u32string text = CodePoints(std::string(piece));
    RasterLine line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const RasterGlyphChoice choice = faces.Choose(text[i]);
        line.glyphs.emplace_back(choice, line.width);
        line.width += faces.AdvanceOf(choice);
        if (i + 1 < text.size()) line.width += faces.KernBefore(choice, text[i + 1]);
    }
    return line;
}

}  // namespace

std::string TextStrokeFontFile(const Stroke& stroke) {
    const int family = std::clamp(stroke.font_idx, 0, kTextToolFamilyCount - 1);
    const std::string named = TextToolFontPath(family, TextToolStyleIndex(stroke.is_bold, stroke.is_italic));
    if (!named.empty() && !FirstExistingFile({named}).empty()) return named;
    return FirstExistingFile(InterfaceFaceStandIns(false));
}

CoverageMask RasterizeTextCoverage(const Stroke& stroke, const PictureMapping& mapping, const PixelRect& clip) {
    if (stroke.type != kStrokeText || stroke.text.empty() || stroke.points.empty()) return {};
    const std::string font_file = TextStrokeFontFile(stroke);
    const std::vector<unsigned char>* bytes = FontBytes(font_file);
    if (!bytes) return {};
    stbtt_fontinfo font;
    const int offset = stbtt_GetFontOffsetForIndex(bytes->data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font, bytes->data(), offset)) return {};
    // The viewer's size: three times the stroke's width, as a line height.
    const float pixels = 3.0f * StrokeWidthPixels(stroke.size, mapping.w, mapping.h);
    // Rendering costs about a square of the size per glyph: a text too costly
    // is left out rather than stall the caller (the same bound as a line's).
    const std::u32string text = CodePoints(stroke.text);
    if (!(static_cast<double>(pixels) * pixels * static_cast<double>(text.size()) <= kMaxStampedPixelsPerStroke)) {
        WriteDebugLog("[Paint] a text drawing of " + std::to_string(text.size()) +
                      " characters was left out of the picture: it would cost too many pixel visits");
        return {};
    }
    const float scale = stbtt_ScaleForPixelHeight(&font, pixels);
    int ascent = 0, descent = 0, line_gap = 0;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &line_gap);
    const TextFaces faces(font_file, *bytes, pixels);
    if (!faces.Usable()) return {};
    const PixelPoint point = MapToPixels(mapping, stroke.points.front().x, stroke.points.front().y);
    const float margin = TextEdgeMargin(pixels);
    const WrappedText wrapped = WrapTextLines(stroke.text, TextWrapWidth(mapping, point.x, stroke.alignment, margin),
                                              [&](std::string_view piece) {
                                                  return std::pair{RasterLineOf(faces, piece).width, pixels};
                                              });
    std::vector<RasterLine> lines;
    std::vector<PixelPoint> sizes;
    for (std::string_view line : wrapped.lines) {
        lines.push_back(RasterLineOf(faces, line));
        sizes.push_back({lines.back().width, pixels});
    }
    PixelBox block{};
    const std::vector<PixelPoint> starts =
        AlignedTextLineStarts(mapping, point, sizes, stroke.alignment, margin, &block);
    CoverageMask mask = MakeCoverageMask(GrowRect(block, pixels), clip);
    if (mask.Empty()) return mask;
    const float ascent_pixels = static_cast<float>(ascent) * scale;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const int baseline = static_cast<int>(std::round(starts[row].y + ascent_pixels));
        for (const auto& [choice, pen] : lines[row].glyphs)
            StampGlyph(mask, faces.faces[choice.face], faces.scales[choice.face], choice.glyph,
                       static_cast<int>(std::lround(starts[row].x + pen)), baseline);
    }
    return mask;
}
