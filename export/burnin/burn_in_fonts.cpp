/*
 * Turns a family number and style into a loaded font, and characters into 8-bit coverage.
 * BurnInFontStore asks its candidate function for file paths, tries them in order and keeps what
 * it loaded, with the interface's fallback faces attached. Drawing code then shapes a line in
 * those faces and renders its glyphs one at a time, each from the face the shaping chose. Loading
 * goes through the store's mutex; a font handed out is only read.
 */
#include "export/burnin/burn_in_fonts.h"

#include <fontconfig/fontconfig.h>

#include <cmath>

#include <stb_truetype.h>

#include "foundation/text.h"
#include "ui/font_fallback.h"
#include "ui/raster_face_chain.h"

struct BurnInFontData {
    std::unique_ptr<RasterFace> face;
    int ascent = 0, descent = 0, line_gap = 0;
    bool by_capitals = true;  // filling in for another face (FillInScale)
};

namespace {

// Debian's stand-ins for the faces a burn-in names.
const char* FamilyName(int family) {
    switch (family) {
        case 1: return "Liberation Sans";
        case 2: return "Liberation Serif";
        case 3: return "DejaVu Sans Mono";
        default: return "DejaVu Sans";
    }
}

// Builds a private fontconfig configuration for each query and destroys it again. fontconfig
// answers with the nearest font it has, so the file returned may belong to another family than the
// one asked for; an empty string means no match at all.
std::string MatchFile(const char* family, bool bold, bool italic) {
    static std::mutex mutex;  // fontconfig's configuration is not for several threads at once
    std::lock_guard lock(mutex);
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return "";
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // FcFontMatch expects a pattern that has been through both substitutions, in this order: the
    // configuration's rules first, then defaults for whatever is still unset.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    // The path points into the match pattern, so it is copied to a string before the pattern is
    // destroyed.
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<char*>(path);
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

}  // namespace

// Defined here because the unique_ptr member needs the complete BurnInFontData to delete it; the
// header only declares that type.
BurnInFont::~BurnInFont() = default;

std::shared_ptr<BurnInFont> BurnInFont::Load(const std::string& path) {
    auto data = std::make_unique<BurnInFontData>();
    data->face = RasterFace::Load(path);
    if (data->face == nullptr) return nullptr;
    stbtt_GetFontVMetrics(&data->face->Info(), &data->ascent, &data->descent, &data->line_gap);
    // Scale divides by ascent minus descent (descent is normally negative), so a face whose
    // difference is zero or less is refused here.
    if (data->ascent - data->descent <= 0) return nullptr;
    // The constructor is private, which rules out make_shared.
    std::shared_ptr<BurnInFont> font(new BurnInFont());
    font->data_ = std::move(data);
    return font;
}

// Font units to pixels, such that ascent minus descent spans pixel_height. With ascent 1900 and
// descent -500, a height of 24 gives 24 / 2400 = 0.01, and Ascent gives 19.
float BurnInFont::Scale(float pixel_height) const {
    return stbtt_ScaleForPixelHeight(&data_->face->Info(), pixel_height);
}

float BurnInFont::Ascent(float pixel_height) const { return data_->ascent * Scale(pixel_height); }

// The own face comes first and the fallbacks follow in order; glyphs refer to faces by index into
// this list. The entries hold bare pointers, so they are good only while this font lives. Only the
// direct fallbacks are listed, not fallbacks of fallbacks.
std::vector<LineFace> BurnInFont::Faces(float scale) const {
    const stbtt_fontinfo& own = data_->face->Info();
    std::vector<LineFace> faces{{data_->face.get(), scale}};
    for (const std::shared_ptr<BurnInFont>& fallback : fallbacks_) {
        const BurnInFontData& other = *fallback->data_;
        faces.push_back({other.face.get(), FillInScale(own, scale, other.face->Info(), other.by_capitals)});
    }
    return faces;
}

ShapedLine BurnInFont::Shape(std::string_view text, float pixel_height) const {
    return ShapeLine(Faces(Scale(pixel_height)), text);
}

float BurnInFont::MeasureText(std::string_view text, float pixel_height) const {
    return Shape(text, pixel_height).width;
}

namespace {

BurnInFont::Glyph RenderGlyph(const LineFace& face, int glyph_id, float shift_x, float shift_y) {
    BurnInFont::Glyph glyph;
    const stbtt_fontinfo& info = face.face->Info();
    int x1 = 0, y1 = 0;
    // The box and the bitmap below must get the same scale and shift, or the glyph would not fit
    // the buffer sized from the box.
    stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph_id, face.scale, face.scale, shift_x, shift_y, &glyph.x0, &glyph.y0,
                                    &x1, &y1);
    glyph.width = x1 - glyph.x0;
    glyph.height = y1 - glyph.y0;
    // A glyph without ink, such as a space, keeps its empty coverage.
    if (glyph.width <= 0 || glyph.height <= 0) return glyph;
    glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
    stbtt_MakeGlyphBitmapSubpixel(&info, glyph.coverage.data(), glyph.width, glyph.height, glyph.width, face.scale,
                                  face.scale, shift_x, shift_y, glyph_id);
    return glyph;
}

}  // namespace

BurnInFont::Glyph BurnInFont::Render(const ShapedLine& line, const ShapedGlyph& glyph, float shift_x, float shift_y) {
    // A face index outside the line's list yields an empty glyph instead of a read past the end.
    return glyph.face < line.faces.size() ? RenderGlyph(line.faces[glyph.face], glyph.glyph, shift_x, shift_y)
                                          : Glyph{};
}

BurnInFont::Glyph BurnInFont::Render(char32_t code_point, float scale, float shift_x) const {
    const std::vector<LineFace> faces = Faces(scale);
    std::vector<const stbtt_fontinfo*> chain;
    // Built in the order of faces, so the index chosen from the chain also picks the matching
    // scale.
    for (const LineFace& face : faces) chain.push_back(&face.face->Info());
    const RasterGlyphChoice choice = ChooseRasterGlyph(chain.data(), chain.size(), code_point);
    return RenderGlyph(faces[choice.face], choice.glyph, shift_x, 0.0f);
}

namespace {

void AddMatchedFile(const char* family, bool bold, bool italic, std::vector<std::string>& paths) {
    const std::string file = MatchFile(family, bold, italic);
    if (!file.empty()) paths.push_back(file);
}

// The family's file of the style, then its regular file, as fontconfig finds them.
void AddFontCandidates(const char* family, bool bold, bool italic, std::vector<std::string>& paths) {
    AddMatchedFile(family, bold, italic, paths);
    AddMatchedFile(family, false, false, paths);
}

}  // namespace

// Repeats are harmless, since the store remembers each path: family 1 in the regular style asks
// for Liberation Sans three times.
std::vector<std::string> BurnInFontCandidates(int family, bool bold, bool italic) {
    std::vector<std::string> paths;
    AddFontCandidates(FamilyName(family), bold, italic, paths);
    AddMatchedFile("Liberation Sans", bold, false, paths);
    AddMatchedFile("DejaVu Sans", false, false, paths);
    return paths;
}

BurnInFontStore::BurnInFontStore(Candidates candidates) : candidates_(std::move(candidates)) {}

std::shared_ptr<BurnInFont> BurnInFontStore::LoadPath(const std::string& path) {
    std::lock_guard lock(mutex_);
    return LoadLocked(path, true);
}

// Fonts with fallbacks and bare ones are kept in separate maps, so a file may be loaded once in
// each role. It calls itself rather than LoadPath because the mutex is already held and is not
// recursive.
std::shared_ptr<BurnInFont> BurnInFontStore::LoadLocked(const std::string& path, bool with_fallbacks) {
    auto& fonts = with_fallbacks ? fonts_ : bare_fallbacks_;
    const auto known = fonts.find(path);
    if (known != fonts.end()) return known->second;
    std::shared_ptr<BurnInFont> font = BurnInFont::Load(path);
    if (font != nullptr && with_fallbacks) {
        for (const std::string& fallback : FallbackFacePaths())
            if (fallback != path) {
                // Asking for a bare font ends the recursion after one level.
                std::shared_ptr<BurnInFont> fill_in = LoadLocked(fallback, false);
                if (fill_in != nullptr) fill_in->data_->by_capitals = SizedByCapitals(fallback);
                font->fallbacks_.push_back(fill_in);
            }
        // Fallbacks that failed to load were added as null; Faces dereferences every entry, so
        // they must go.
        std::erase(font->fallbacks_, nullptr);
    }
    return fonts[path] = font;
}

// Holds no lock itself: the candidates are looked up anew on each call, and LoadPath locks for
// each path. An empty candidate function gives null.
std::shared_ptr<BurnInFont> BurnInFontStore::Get(int family, bool bold, bool italic) {
    for (const std::string& path : candidates_ ? candidates_(family, bold, italic) : std::vector<std::string>{})
        if (auto font = LoadPath(path)) return font;
    return nullptr;
}

BurnInFontStore& TheBurnInFontStore() {
    static BurnInFontStore store;
    return store;
}
