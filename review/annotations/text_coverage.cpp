#include "review/annotations/text_coverage.h"

#include <algorithm>
#include <cmath>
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
#include "ui/shaped_line.h"

namespace {

// A face file read once and kept for the run (screenshots come in series).
// Exports draw text on their own thread while screenshots draw on the main
// one, so the cache is locked; a kept face never moves.
const RasterFace* KeptFace(const std::string& path) {
    static std::mutex lock;
    static std::map<std::string, std::unique_ptr<RasterFace>> loaded;
    const std::lock_guard<std::mutex> guard(lock);
    auto found = loaded.find(path);
    if (found == loaded.end()) found = loaded.emplace(path, RasterFace::Load(path)).first;
    return found->second.get();
}

// Lays one glyph's coverage into the mask at a whole-pixel origin.
void StampGlyph(CoverageMask& mask, const LineFace& face, int glyph, int x, int y) {
    const stbtt_fontinfo& font = face.face->Info();
    const float scale = face.scale;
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

// The stroke's face at the pixel height, then the fallback faces for what it
// lacks, each at the scale FillInScale gives it.
std::vector<LineFace> TextFaces(const std::string& own_path, const RasterFace& own, float pixels) {
    std::vector<LineFace> faces{{&own, stbtt_ScaleForPixelHeight(&own.Info(), pixels)}};
    for (const std::string& path : FallbackFacePaths()) {
        const RasterFace* face = path != own_path ? KeptFace(path) : nullptr;
        if (face != nullptr)
            faces.push_back({face, FillInScale(own.Info(), faces.front().scale, face->Info(), SizedByCapitals(path))});
    }
    return faces;
}

// The direction of the paragraph (between line feeds) of `text` that
// `piece`, a view into it, stands in: every line wrapped from a paragraph is
// read in the paragraph's direction.
ParagraphDirection DirectionAround(std::string_view text, std::string_view piece) {
    const auto at = static_cast<std::size_t>(piece.data() - text.data());
    const std::size_t feed = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
    const std::size_t start = feed == std::string_view::npos ? 0 : feed + 1;
    return DirectionOfParagraph(text.substr(start, text.find('\n', at) - start));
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
    const RasterFace* face = KeptFace(font_file);
    if (face == nullptr) return {};
    // The viewer's size: three times the stroke's width, as a line height.
    const float pixels = 3.0f * StrokeWidthPixels(stroke.size, mapping.w, mapping.h);
    // Rendering costs about a square of the size per glyph: a text too costly
    // is left out rather than stall the caller (the same bound as a line's).
    const std::size_t characters = DecodeUtf8CodePoints(stroke.text).size();
    if (!(static_cast<double>(pixels) * pixels * static_cast<double>(characters) <= kMaxStampedPixelsPerStroke)) {
        WriteInfoLog("[Paint] a text drawing of " + std::to_string(characters) +
                     " characters was left out of the picture: it would cost too many pixel visits");
        return {};
    }
    int ascent = 0, descent = 0, line_gap = 0;
    stbtt_GetFontVMetrics(&face->Info(), &ascent, &descent, &line_gap);
    const std::vector<LineFace> faces = TextFaces(font_file, *face, pixels);
    const PixelPoint point = MapToPixels(mapping, stroke.points.front().x, stroke.points.front().y);
    const float margin = TextEdgeMargin(pixels);
    const WrappedText wrapped = WrapTextLines(
        stroke.text, TextWrapWidth(mapping, point.x, stroke.alignment, margin), [&](std::string_view piece) {
            return std::pair{ShapeLine(faces, piece, DirectionAround(stroke.text, piece)).width, pixels};
        });
    std::vector<ShapedLine> lines;
    std::vector<PixelPoint> sizes;
    for (std::string_view line : wrapped.lines) {
        lines.push_back(ShapeLine(faces, line, DirectionAround(stroke.text, line)));
        sizes.push_back({lines.back().width, pixels});
    }
    PixelBox block{};
    const std::vector<PixelPoint> starts =
        AlignedTextLineStarts(mapping, point, sizes, stroke.alignment, margin, &block);
    CoverageMask mask = MakeCoverageMask(GrowRect(block, pixels), clip);
    if (mask.Empty()) return mask;
    const float ascent_pixels = static_cast<float>(ascent) * faces.front().scale;
    for (std::size_t row = 0; row < lines.size(); ++row) {
        const int baseline = static_cast<int>(std::round(starts[row].y + ascent_pixels));
        for (const ShapedGlyph& glyph : lines[row].glyphs)
            StampGlyph(mask, faces[glyph.face], glyph.glyph, static_cast<int>(std::lround(starts[row].x + glyph.x)),
                       baseline + static_cast<int>(std::lround(glyph.y)));
    }
    return mask;
}
