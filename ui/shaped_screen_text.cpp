#include "ui/shaped_screen_text.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include <imgui_internal.h>
#include <stb_truetype.h>

#include "foundation/main_loop_wake.h"
#include "foundation/text.h"
#include "platform/main_thread.h"
#include "ui/face_lookup.h"
#include "ui/font_fallback.h"
#include "ui/raster_face_chain.h"
#include "ui/shaped_line.h"

namespace {

bool IsShapedLetter(char32_t c) {
    return (c >= 0x0900 && c <= 0x0FFF) ||  // Devanagari … Sinhala, Thai, Lao, Tibetan
           (c >= 0x1000 && c <= 0x109F) ||  // Myanmar
           (c >= 0x1780 && c <= 0x17FF) || (c >= 0x19E0 && c <= 0x19FF) ||  // Khmer
           (c >= 0x1CD0 && c <= 0x1CFF) || (c >= 0xA8E0 && c <= 0xA8FF) ||  // Vedic signs, Devanagari extended
           (c >= 0xA9E0 && c <= 0xA9FF) || (c >= 0xAA60 && c <= 0xAA7F);    // Myanmar extended
}

// A face file as HarfBuzz and stb_truetype read it, loaded once for the process.
const RasterFace* ShapingFace(const CoveringFace& covering) {
    static std::map<std::pair<std::string, int>, std::unique_ptr<RasterFace>> loaded;
    DOVRANE_MAIN_THREAD_STATIC(loaded);
    auto found = loaded.find({covering.path, covering.index});
    if (found == loaded.end())
        found =
            loaded.emplace(std::pair{covering.path, covering.index}, RasterFace::Load(covering.path, covering.index))
                .first;
    return found->second.get();
}

// A stretch of one line: bytes [begin, end), shaped in `face` when it has one.
struct Stretch {
    std::size_t begin = 0, end = 0;
    const RasterFace* face = nullptr;
};

// The face a letter of those scripts is shaped in; null when no face has
// it. Kept per letter, as the installed faces are for the process: a line is
// cut into stretches at every measure of it.
const RasterFace* ShapingFaceFor(char32_t c) {
    static std::unordered_map<char32_t, const RasterFace*> faces;
    DOVRANE_MAIN_THREAD_STATIC(faces);
    const auto known = faces.find(c);
    if (known != faces.end()) return known->second;
    const std::optional<CoveringFace> covering = FaceCovering(c, FaceOutlines::kAny);
    return faces[c] = covering ? ShapingFace(*covering) : nullptr;
}

std::vector<Stretch> StretchesOf(std::string_view line) {
    std::vector<Stretch> stretches;
    for (std::size_t at = 0; at < line.size();) {
        const Utf8Character c = DecodeUtf8At(line, at);
        const RasterFace* face = IsShapedLetter(c.code_point) ? ShapingFaceFor(c.code_point) : nullptr;
        const bool joins = !stretches.empty() && (stretches.back().face == face ||
                                                  (stretches.back().face != nullptr && FollowsItsBase(c.code_point)));
        if (joins) stretches.back().end = at + c.length;
        else
            stretches.push_back(Stretch{at, at + c.length, face});
        at += c.length;
    }
    return stretches;
}

// The pixels per font unit a face that fills in for `font` is drawn at, as
// the atlas sizes the faces it merges into it: by their capitals.
float FillInScaleFor(const ImFont& font, const RasterFace& face) {
    const ImFontConfig* own = font.ConfigData;
    stbtt_fontinfo base;
    const auto* data = own != nullptr ? static_cast<const unsigned char*>(own->FontData) : nullptr;
    const int offset = data != nullptr ? stbtt_GetFontOffsetForIndex(data, own->FontNo) : -1;
    if (offset < 0 || stbtt_InitFont(&base, data, offset) == 0)
        return stbtt_ScaleForPixelHeight(&face.Info(), font.FontSize);
    return FillInScale(base, stbtt_ScaleForPixelHeight(&base, own->SizePixels), face.Info(), true);
}

struct GlyphKey {
    const RasterFace* face = nullptr;
    int glyph = 0;
    float scale = 0.0f;
    bool operator<(const GlyphKey& other) const {
        return std::tie(face, glyph, scale) < std::tie(other.face, other.glyph, other.scale);
    }
};

// A glyph's picture: its box around the pen on the baseline, and its place in the atlas.
struct AtlasGlyph {
    int left = 0, top = 0, width = 0, height = 0;
    int rect = -1;  // index of its custom rectangle; -1 for a glyph without ink (a space)
};

struct ShapedGlyphAtlas {
    std::map<GlyphKey, AtlasGlyph> held;
    std::set<GlyphKey> wanted;
};

// Per atlas, for its life (main thread only).
ShapedGlyphAtlas& ShapedGlyphsOf(const ImFontAtlas* atlas) {
    static std::map<const ImFontAtlas*, ShapedGlyphAtlas> atlases;
    return atlases[atlas];
}

AtlasGlyph BoxOf(const GlyphKey& key) {
    AtlasGlyph box;
    int x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&key.face->Info(), key.glyph, key.scale, key.scale, &box.left, &box.top, &x1, &y1);
    box.width = x1 - box.left;
    box.height = y1 - box.top;
    return box;
}

// Whether the atlas still holds the rectangle reserved for the glyph: a
// cleared atlas (a theme's rebuild) has lost them all.
bool StillReserved(const ImFontAtlas& atlas, const AtlasGlyph& glyph) {
    if (glyph.rect < 0 || glyph.rect >= atlas.CustomRects.Size) return false;
    const ImFontAtlasCustomRect& rect = atlas.CustomRects[glyph.rect];
    return rect.Font == nullptr && rect.Width == glyph.width && rect.Height == glyph.height;
}

// A quad of the atlas's texture cut to `clip`.
void AddClippedQuad(ImDrawList* list, ImVec2 a, ImVec2 b, ImVec2 uv_a, ImVec2 uv_b, ImU32 colour, const ImVec4* clip) {
    if (clip != nullptr) {
        if (b.x <= clip->x || a.x >= clip->z || b.y <= clip->y || a.y >= clip->w) return;
        const auto cut = [](float& from, float& to, float& uv_from, float& uv_to, float low, float high) {
            const float span = to - from, uv_span = uv_to - uv_from;
            if (from < low) uv_from += uv_span * (low - from) / span, from = low;
            if (to > high) uv_to -= uv_span * (to - high) / span, to = high;
        };
        cut(a.x, b.x, uv_a.x, uv_b.x, clip->x, clip->z);
        cut(a.y, b.y, uv_a.y, uv_b.y, clip->y, clip->w);
    }
    list->PrimReserve(6, 4);
    list->PrimRectUV(a, b, uv_a, uv_b, colour);
}

// The shaped stretch drawn from the atlas at the pen; false (nothing drawn)
// while a glyph of it is not in the atlas yet.
bool DrawShapedStretch(ImDrawList* list, const ImFont& font, float size, ImVec2 pen, ImU32 colour,
                       const ShapedLine& shaped, const ImVec4* clip) {
    ImFontAtlas& atlas = *font.ContainerAtlas;
    ShapedGlyphAtlas& glyphs = ShapedGlyphsOf(&atlas);
    bool held = true;
    for (const ShapedGlyph& glyph : shaped.glyphs) {
        const GlyphKey key{shaped.faces[glyph.face].face, glyph.glyph, shaped.faces[glyph.face].scale};
        const auto found = glyphs.held.find(key);
        if (found != glyphs.held.end() && (found->second.rect < 0 || StillReserved(atlas, found->second))) continue;
        held = false;
        if (glyphs.wanted.insert(key).second) RequestAnimation("new glyphs");
    }
    if (!held) return false;
    const float per_pixel = size / font.FontSize;
    const float baseline = (font.ConfigData != nullptr ? font.ConfigData->GlyphOffset.y : 0.0f) + IM_ROUND(font.Ascent);
    for (const ShapedGlyph& glyph : shaped.glyphs) {
        const AtlasGlyph& place =
            glyphs.held.at({shaped.faces[glyph.face].face, glyph.glyph, shaped.faces[glyph.face].scale});
        if (place.rect < 0) continue;  // no ink
        ImVec2 uv_a, uv_b;
        atlas.CalcCustomRectUV(&atlas.CustomRects[place.rect], &uv_a, &uv_b);
        const ImVec2 a(pen.x + (std::round(glyph.x) + static_cast<float>(place.left)) * per_pixel,
                       pen.y + (baseline + std::round(glyph.y) + static_cast<float>(place.top)) * per_pixel);
        const ImVec2 b(a.x + static_cast<float>(place.width) * per_pixel,
                       a.y + static_cast<float>(place.height) * per_pixel);
        AddClippedQuad(list, a, b, uv_a, uv_b, colour, clip);
    }
    return true;
}

// What a stretch's shaping, or a text's measure, depends on: the font (its
// face data and sizes set the scale a filling face is drawn at), the size
// and wrap width a text is measured at, whether it is reordered, the face a
// stretch is shaped in, and the letters.
struct ShapingKey {
    const ImFont* font = nullptr;
    const void* font_data = nullptr;
    float font_size = 0.0f, size_pixels = 0.0f;
    float size = 0.0f, wrap_width = 0.0f;
    bool reordered = false;
    const RasterFace* face = nullptr;
    std::string text;
    ShapingKey(const ImFont& of, std::string_view letters)
        : font(&of),
          font_data(of.ConfigData != nullptr ? of.ConfigData->FontData : nullptr),
          font_size(of.FontSize),
          size_pixels(of.ConfigData != nullptr ? of.ConfigData->SizePixels : 0.0f),
          text(letters) {}
    auto Tied() const {
        return std::tie(font, font_data, font_size, size_pixels, size, wrap_width, reordered, face, text);
    }
    bool operator==(const ShapingKey& other) const { return Tied() == other.Tied(); }
};

struct ShapingKeyHash {
    std::size_t operator()(const ShapingKey& key) const {
        std::size_t hash = std::hash<std::string>()(key.text);
        for (const std::size_t part : {std::hash<const void*>()(key.font), std::hash<const void*>()(key.font_data),
                                       std::hash<const void*>()(key.face), std::hash<float>()(key.font_size),
                                       std::hash<float>()(key.size_pixels), std::hash<float>()(key.size),
                                       std::hash<float>()(key.wrap_width), std::size_t{key.reordered}})
            hash ^= part + 0x9E3779B97F4A7C15ULL + (hash << 6) + (hash >> 2);
        return hash;
    }
};

// Results kept lately (main thread only), at most `kHeld`. Wrapping measures
// every word of a line as it grows, and a chat or notes list measures and
// draws the same texts frame after frame: each is shaped once. Emptied when
// an atlas is built (its fonts may be new ones where old ones were) and when full.
template <typename Result>
struct ShapingMemo {
    static constexpr std::size_t kHeld = 8192;
    std::unordered_map<ShapingKey, Result, ShapingKeyHash> held;
    template <typename Make>
    const Result& Of(ShapingKey&& key, const Make& make) {
        const auto known = held.find(key);
        if (known != held.end()) return known->second;
        if (held.size() >= kHeld) held.clear();
        Result made = make();
        return held.emplace(std::move(key), std::move(made)).first->second;
    }
};

ShapingMemo<ShapedLine>& ShapedStretches() {
    static ShapingMemo<ShapedLine> memo;
    return memo;
}

ShapingMemo<ImVec2>& MeasuredTexts() {
    static ShapingMemo<ImVec2> memo;
    return memo;
}

// The stretch shaped; valid until the next call.
const ShapedLine& ShapeStretch(const ImFont& font, const RasterFace& face, std::string_view text) {
    ShapingKey key(font, text);
    key.face = &face;
    return ShapedStretches().Of(std::move(key), [&] {
        return ShapeLine({{&face, FillInScaleFor(font, face)}}, text, ParagraphDirection::kLeftToRight);
    });
}

// Of a piece of a line already in its seen order.
float PlainWidth(const ImFont& font, float size, std::string_view text) {
    const TextAlreadySeen already_seen;
    return font.CalcTextSizeA(size, FLT_MAX, 0.0f, text.data(), text.data() + text.size()).x;
}

// As the library draws text, one glyph per character; past the wrapped
// AddText, which would hand a stretch of those scripts back here.
void DrawLetterByLetter(ImDrawList* list, const ImFont& font, float size, ImVec2 pen, ImU32 colour,
                        std::string_view text, const ImVec4* clip) {
    NoteMissingGlyphs(&font, text);
    const ImVec4 clip_rect = clip != nullptr ? *clip : list->_CmdHeader.ClipRect;
    font.RenderText(list, size, pen, colour, clip_rect, text.data(), text.data() + text.size(), 0.0f, clip != nullptr);
}

int g_already_seen = 0;

bool Reordered(std::string_view text) { return g_already_seen == 0 && HoldsRightToLeft(text); }

// A line as it is seen, read in its paragraph's direction.
std::string SeenText(std::string_view line, ParagraphDirection direction) {
    std::string seen;
    seen.reserve(line.size());
    for (const char32_t c : VisualCharacters(DecodeUtf8CodePoints(line), direction)) AppendUtf8(seen, c);
    return seen;
}

// One line (no line feeds) from the pen, stretch by stretch; its width.
float DrawLine(ImDrawList* list, const ImFont& font, float size, ImVec2 pen, ImU32 colour, std::string_view line,
               const ImVec4* clip) {
    const float left = pen.x;
    for (const Stretch& stretch : StretchesOf(line)) {
        const std::string_view text = line.substr(stretch.begin, stretch.end - stretch.begin);
        if (stretch.face != nullptr) {
            const ShapedLine& shaped = ShapeStretch(font, *stretch.face, text);
            if (DrawShapedStretch(list, font, size, pen, colour, shaped, clip)) {
                pen.x += shaped.width * size / font.FontSize;
                continue;
            }
        }
        DrawLetterByLetter(list, font, size, pen, colour, text, clip);
        pen.x += PlainWidth(font, size, text);
    }
    return pen.x - left;
}

// The width a line (no line feeds), in the order it is seen, is drawn at.
float SeenWidth(const ImFont& font, float size, std::string_view line) {
    float width = 0.0f;
    for (const Stretch& stretch : StretchesOf(line)) {
        const std::string_view piece = line.substr(stretch.begin, stretch.end - stretch.begin);
        width += stretch.face != nullptr ? ShapeStretch(font, *stretch.face, piece).width * size / font.FontSize
                                         : PlainWidth(font, size, piece);
    }
    return width;
}

// The end of the line that starts at `from` in [from, end) of `paragraph`:
// the last word end at which the line, as it is drawn, fits `wrap_width`. A
// joined or reordered word is not as wide as its letters apart, so it is
// measured whole; a word wider than the wrap takes a line of its own rather
// than be cut inside a cluster. A line that is not reordered is as wide as
// its words and the spaces between them (no stretch runs across a space), so
// it grows by the width of each word added; a reordered one is measured
// whole at every word.
std::size_t WrapEnd(const ImFont& font, float size, std::string_view paragraph, std::size_t from, float wrap_width,
                    bool reordered, const std::function<std::string(std::string_view)>& seen_of) {
    std::size_t fitting = std::string_view::npos;
    float width = 0.0f;
    for (std::size_t at = from; at <= paragraph.size();) {
        std::size_t word_end = paragraph.find(' ', at);
        if (word_end == std::string_view::npos) word_end = paragraph.size();
        if (word_end > from) {
            const std::size_t measured = fitting == std::string_view::npos ? from : fitting;
            const float grown = reordered
                                    ? SeenWidth(font, size, seen_of(paragraph.substr(from, word_end - from)))
                                    : width + SeenWidth(font, size, paragraph.substr(measured, word_end - measured));
            if (grown > wrap_width) break;
            width = grown;
            fitting = word_end;
        }
        at = word_end + 1;
    }
    if (fitting != std::string_view::npos) return fitting;
    const std::size_t word_end = paragraph.find(' ', from);
    return word_end == std::string_view::npos ? paragraph.size() : std::max(word_end, from + 1);
}

// Each line `text` is drawn in, as it is seen: its paragraphs, broken to
// fit `wrap_width` when that is positive, each line read in its
// paragraph's direction. A paragraph's spaces at a break are dropped.
void ForEachDrawnLine(const ImFont& font, float size, std::string_view text, float wrap_width,
                      const std::function<void(std::string_view)>& each) {
    const bool reordered = Reordered(text);
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        const std::string_view paragraph = text.substr(from, end - from);
        const ParagraphDirection direction =
            reordered ? DirectionOfParagraph(paragraph) : ParagraphDirection::kLeftToRight;
        const auto seen_of = [&](std::string_view line) {
            return reordered ? SeenText(line, direction) : std::string(line);
        };
        for (std::size_t at = 0;;) {
            const std::size_t line_end = wrap_width > 0.0f
                                             ? WrapEnd(font, size, paragraph, at, wrap_width, reordered, seen_of)
                                             : paragraph.size();
            each(seen_of(paragraph.substr(at, line_end - at)));
            at = line_end;
            while (at < paragraph.size() && paragraph[at] == ' ') ++at;
            if (at >= paragraph.size()) break;
        }
        from = end + 1;
    }
}

}  // namespace

bool NeedsShaping(std::string_view text) {
    // Every letter of these scripts takes three bytes led by E0, E1 or EA.
    const auto lead = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte == 0xE0 || byte == 0xE1 || byte == 0xEA;
    };
    if (std::none_of(text.begin(), text.end(), lead)) return false;
    for (std::size_t at = 0; at < text.size();) {
        const Utf8Character c = DecodeUtf8At(text, at);
        if (IsShapedLetter(c.code_point)) return true;
        at += c.length;
    }
    return false;
}

bool DrawnHere(std::string_view text) { return NeedsShaping(text) || Reordered(text); }

TextAlreadySeen::TextAlreadySeen() { ++g_already_seen; }
TextAlreadySeen::~TextAlreadySeen() { --g_already_seen; }

void AddShapedText(ImDrawList* list, const ImFont* font, float size, ImVec2 pos, ImU32 colour, std::string_view text,
                   float wrap_width, const ImVec4* clip) {
    if ((colour & IM_COL32_A_MASK) == 0) return;
    if (font == nullptr) font = list->_Data->Font;
    if (size == 0.0f) size = list->_Data->FontSize;
    if (font == nullptr || font->ContainerAtlas == nullptr) return;
    const bool own_texture = list->_CmdHeader.TextureId == font->ContainerAtlas->TexID;
    if (!own_texture) list->PushTextureID(font->ContainerAtlas->TexID);
    ImVec2 pen(IM_FLOOR(pos.x), IM_FLOOR(pos.y));
    ForEachDrawnLine(*font, size, text, wrap_width, [&](std::string_view seen) {
        DrawLine(list, *font, size, pen, colour, seen, clip);
        pen.y += size;
    });
    if (!own_texture) list->PopTextureID();
}

ImVec2 ShapedTextSize(const ImFont* font, float size, std::string_view text, float wrap_width) {
    ShapingKey key(*font, text);
    key.size = size;
    key.wrap_width = wrap_width;
    key.reordered = Reordered(text);
    return MeasuredTexts().Of(std::move(key), [&] {
        ImVec2 extent(0.0f, 0.0f);
        ForEachDrawnLine(*font, size, text, wrap_width, [&](std::string_view seen) {
            extent = ImVec2(std::max(extent.x, SeenWidth(*font, size, seen)), extent.y + size);
        });
        return extent;
    });
}

std::vector<DrawnCell> DrawnCells(const ImFont* font, float size, std::string_view line) {
    std::vector<DrawnCell> cells;
    const float per_pixel = size / font->FontSize;
    float pen = 0.0f;
    for (const Stretch& stretch : StretchesOf(line)) {
        const std::string_view text = line.substr(stretch.begin, stretch.end - stretch.begin);
        const std::size_t first = cells.size();
        const std::u32string letters = DecodeUtf8CodePoints(text);
        if (stretch.face == nullptr) {
            for (const char32_t c : letters) {
                const float right = pen + font->GetCharAdvance(static_cast<ImWchar>(c)) * per_pixel;
                cells.push_back({pen, right, cells.size()});
                pen = right;
            }
            continue;
        }
        // Shaped left to right, a cluster's glyphs follow one another, and
        // a character no glyph's cluster starts at is drawn with the one before.
        const ShapedLine& shaped = ShapeStretch(*font, *stretch.face, text);
        std::vector<DrawnCell> starting(letters.size());
        std::vector<bool> starts(letters.size(), false);
        const float start = pen;
        for (const ShapedGlyph& glyph : shaped.glyphs) {
            if (glyph.cluster >= letters.size()) continue;
            if (!starts[glyph.cluster]) starting[glyph.cluster] = {pen, pen, first + glyph.cluster};
            starts[glyph.cluster] = true;
            pen += glyph.advance * per_pixel;
            starting[glyph.cluster].right = pen;
        }
        for (std::size_t c = 0; c < letters.size(); ++c)
            cells.push_back(starts[c] ? starting[c] : c > 0 ? cells.back() : DrawnCell{start, start, first});
    }
    return cells;
}

bool ShapedGlyphsWanted(const ImFontAtlas* atlas) { return !ShapedGlyphsOf(atlas).wanted.empty(); }

void ReserveShapedGlyphs(ImFontAtlas* atlas) {
    ShapedStretches().held.clear();
    MeasuredTexts().held.clear();
    ShapedGlyphAtlas& glyphs = ShapedGlyphsOf(atlas);
    for (const GlyphKey& key : glyphs.wanted) glyphs.held.emplace(key, BoxOf(key));
    glyphs.wanted.clear();
    for (auto& [key, glyph] : glyphs.held) {
        if (glyph.width <= 0 || glyph.height <= 0 || StillReserved(*atlas, glyph)) continue;
        glyph.rect = atlas->AddCustomRectRegular(glyph.width, glyph.height);
    }
}

void PaintShapedGlyphs(ImFontAtlas* atlas) {
    unsigned char* pixels = atlas->TexPixelsAlpha8;
    if (pixels == nullptr) return;
    for (const auto& [key, glyph] : ShapedGlyphsOf(atlas).held) {
        if (!StillReserved(*atlas, glyph) || !atlas->CustomRects[glyph.rect].IsPacked()) continue;
        const ImFontAtlasCustomRect& rect = atlas->CustomRects[glyph.rect];
        stbtt_MakeGlyphBitmap(&key.face->Info(), pixels + static_cast<std::size_t>(rect.Y) * atlas->TexWidth + rect.X,
                              glyph.width, glyph.height, atlas->TexWidth, key.scale, key.scale, key.glyph);
    }
}
