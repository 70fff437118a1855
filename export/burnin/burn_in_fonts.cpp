#include "export/burnin/burn_in_fonts.h"

#include <fontconfig/fontconfig.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include <stb_truetype.h>

#include "foundation/text.h"
#include "ui/font_fallback.h"
#include "ui/raster_face_chain.h"

struct BurnInFontData {
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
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
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    std::string file;
    FcChar8* path = nullptr;
    if (match != nullptr && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
        file = reinterpret_cast<char*>(path);
    if (match != nullptr) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

}  // namespace

BurnInFont::~BurnInFont() = default;

std::shared_ptr<BurnInFont> BurnInFont::Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    auto data = std::make_unique<BurnInFontData>();
    data->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (data->bytes.empty()) return nullptr;
    const int offset = stbtt_GetFontOffsetForIndex(data->bytes.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&data->info, data->bytes.data(), offset)) return nullptr;
    stbtt_GetFontVMetrics(&data->info, &data->ascent, &data->descent, &data->line_gap);
    if (data->ascent - data->descent <= 0) return nullptr;
    std::shared_ptr<BurnInFont> font(new BurnInFont());
    font->data_ = std::move(data);
    return font;
}

float BurnInFont::Scale(float pixel_height) const { return stbtt_ScaleForPixelHeight(&data_->info, pixel_height); }

float BurnInFont::Ascent(float pixel_height) const { return data_->ascent * Scale(pixel_height); }

struct BurnInFont::Pick {
    const BurnInFontData* data = nullptr;
    int glyph = 0;
    float scale = 0.0f;
};

BurnInFont::Pick BurnInFont::PickGlyph(char32_t code_point, float scale) const {
    std::vector<const stbtt_fontinfo*> faces{&data_->info};
    for (const std::shared_ptr<BurnInFont>& fallback : fallbacks_)
        faces.push_back(fallback ? &fallback->data_->info : nullptr);
    const RasterGlyphChoice choice = ChooseRasterGlyph(faces.data(), faces.size(), code_point);
    if (choice.face == 0) return Pick{data_.get(), choice.glyph, scale};
    const BurnInFontData* other = fallbacks_[choice.face - 1]->data_.get();
    return Pick{other, choice.glyph, FillInScale(data_->info, scale, other->info, other->by_capitals)};
}

float BurnInFont::Advance(char32_t code_point, char32_t next, float scale) const {
    const Pick pick = PickGlyph(code_point, scale);
    int advance = 0, bearing = 0;
    stbtt_GetGlyphHMetrics(&pick.data->info, pick.glyph, &advance, &bearing);
    float width = advance * pick.scale;
    if (next != 0 && pick.data == data_.get()) {
        const int next_glyph = stbtt_FindGlyphIndex(&data_->info, static_cast<int>(next));
        if (next_glyph != 0) width += stbtt_GetGlyphKernAdvance(&data_->info, pick.glyph, next_glyph) * scale;
    }
    return width;
}

float BurnInFont::MeasureText(const std::string& text, float pixel_height) const {
    const std::u32string points = DecodeUtf8CodePoints(text);
    const float scale = Scale(pixel_height);
    float width = 0.0f;
    for (std::size_t i = 0; i < points.size(); ++i)
        width += Advance(points[i], i + 1 < points.size() ? points[i + 1] : 0, scale);
    return width;
}

BurnInFont::Glyph BurnInFont::Render(char32_t code_point, float scale, float shift_x) const {
    Glyph glyph;
    const Pick pick = PickGlyph(code_point, scale);
    int x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBoxSubpixel(&pick.data->info, pick.glyph, pick.scale, pick.scale, shift_x, 0.0f, &glyph.x0,
                                    &glyph.y0, &x1, &y1);
    glyph.width = x1 - glyph.x0;
    glyph.height = y1 - glyph.y0;
    if (glyph.width <= 0 || glyph.height <= 0) return glyph;
    glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * glyph.height, 0);
    stbtt_MakeGlyphBitmapSubpixel(&pick.data->info, glyph.coverage.data(), glyph.width, glyph.height, glyph.width,
                                  pick.scale, pick.scale, shift_x, 0.0f, pick.glyph);
    return glyph;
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

std::shared_ptr<BurnInFont> BurnInFontStore::LoadLocked(const std::string& path, bool with_fallbacks) {
    auto& fonts = with_fallbacks ? fonts_ : bare_fallbacks_;
    const auto known = fonts.find(path);
    if (known != fonts.end()) return known->second;
    std::shared_ptr<BurnInFont> font = BurnInFont::Load(path);
    if (font != nullptr && with_fallbacks) {
        for (const std::string& fallback : FallbackFacePaths())
            if (fallback != path) {
                std::shared_ptr<BurnInFont> fill_in = LoadLocked(fallback, false);
                if (fill_in != nullptr) fill_in->data_->by_capitals = SizedByCapitals(fallback);
                font->fallbacks_.push_back(fill_in);
            }
        std::erase(font->fallbacks_, nullptr);
    }
    return fonts[path] = font;
}

std::shared_ptr<BurnInFont> BurnInFontStore::Get(int family, bool bold, bool italic) {
    for (const std::string& path : candidates_ ? candidates_(family, bold, italic) : std::vector<std::string>{})
        if (auto font = LoadPath(path)) return font;
    return nullptr;
}

BurnInFontStore& TheBurnInFontStore() {
    static BurnInFontStore store;
    return store;
}
