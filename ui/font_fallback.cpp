#include "ui/font_fallback.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <utility>

#include <imgui.h>
#include <stb_truetype.h>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/text.h"
#include "platform/main_thread.h"
#include "ui/face_lookup.h"
#include "ui/fonts_files.h"
#include "ui/raster_face_chain.h"
#include "ui/shaped_screen_text.h"

namespace {

// Every range list ends with 0 and outlives the atlas build. Besides Latin-1,
// Latin Extended-A, Greek and Cyrillic (names, notes and chat), the program's texts use the spacing accents
// of key names, general punctuation (dashes, bullet, ellipsis, quotes,
// narrow spaces), currency signs, arrows, a few operators (minus, infinity), geometric shapes
// (triangles, squares, circles), the warning and star signs and dingbats
// (check marks, crosses, the raised hand).
#define DOVRANE_INTERFACE_RANGES_AFTER_DIGITS                                                                       \
    0x00FF, 0x0100, 0x017F, 0x02C6, 0x02DD, 0x0370, 0x03FF, 0x0400, 0x04FF, 0x2000, 0x206F, 0x20A0, 0x20BF, 0x2190, \
        0x21FF, 0x2212, 0x2212, 0x221E, 0x221E, 0x2260, 0x2265, 0x25A0, 0x25FF, 0x2605, 0x2606, 0x26A0, 0x26A0,     \
        0x2700, 0x27BF, 0
constexpr ImWchar kWithDigits[] = {0x0020, DOVRANE_INTERFACE_RANGES_AFTER_DIGITS};
// The fallback faces also give Hebrew and Arabic, with the presentation forms
// a right-to-left line is shown in once its Arabic letters are joined, from
// the start: a note or chat line in them would otherwise draw a frame of
// boxes while the atlas grows.
constexpr ImWchar kFallbackRanges[] = {0x0590, 0x06FF, 0xFB1D, 0xFDFF,
                                       0xFE70, 0xFEFF, 0x0020, DOVRANE_INTERFACE_RANGES_AFTER_DIGITS};
constexpr ImWchar kWithoutDigits[] = {0x0020, 0x002F, 0x003A, DOVRANE_INTERFACE_RANGES_AFTER_DIGITS};
#undef DOVRANE_INTERFACE_RANGES_AFTER_DIGITS

// A fallback face's bytes, read once and kept for the process: every face of
// every atlas merges the same files, so the atlas only borrows them.
const std::vector<char>* FallbackBytes(const std::string& path) {
    static std::mutex lock;
    static std::map<std::string, std::vector<char>> kept;
    const std::lock_guard<std::mutex> guard(lock);
    auto found = kept.find(path);
    if (found == kept.end()) {
        found = kept.emplace(path, ReadFontFileBytes(path)).first;
    }
    return found->second.size() < 12 ? nullptr : &found->second;
}

bool HasBox(const ImFontAtlas& atlas, const ImFont* font) {
    for (const ImFontAtlasCustomRect& rect : atlas.CustomRects) {
        if (rect.Font == font && rect.GlyphID == IM_UNICODE_CODEPOINT_INVALID) return true;
    }
    return false;
}

struct BoxSize {
    int width = 0, height = 0, pad = 0, stroke = 1;
};

BoxSize BoxSizeFor(float font_size) {
    BoxSize box;
    box.height = std::max(4, static_cast<int>(std::lround(font_size * 0.72f)));
    box.width = std::max(3, static_cast<int>(std::lround(font_size * 0.5f)));
    box.pad = std::max(1, static_cast<int>(std::lround(font_size * 0.08f)));
    box.stroke = std::max(1, static_cast<int>(std::lround(font_size / 16.0f)));
    return box;
}

float FontSizeOf(const ImFont* font) {
    return font->ConfigData != nullptr ? font->ConfigData->SizePixels : font->FontSize;
}

// An outlined rectangle, as fonts draw a character they lack.
void PaintBox(ImFontAtlas& atlas, const ImFontAtlasCustomRect& rect, int stroke) {
    unsigned char* pixels = atlas.TexPixelsAlpha8;
    if (pixels == nullptr) return;
    for (int y = 0; y < rect.Height; ++y) {
        for (int x = 0; x < rect.Width; ++x) {
            const bool edge = x < stroke || y < stroke || x >= rect.Width - stroke || y >= rect.Height - stroke;
            pixels[static_cast<std::size_t>(rect.Y + y) * atlas.TexWidth + rect.X + x] = edge ? 0xFF : 0x00;
        }
    }
}

// Stands the box on the face's baseline, as tall as its capitals.
void PlaceBox(ImFont& font, float box_height) {
    const ImFontGlyph* capital = font.FindGlyphNoFallback('H');
    auto* box = const_cast<ImFontGlyph*>(font.FindGlyphNoFallback(IM_UNICODE_CODEPOINT_INVALID));
    if (capital == nullptr || box == nullptr) return;
    box->Y1 = capital->Y1;
    box->Y0 = capital->Y1 - box_height;
}

// Characters drawn since the last AddWantedGlyphs that the drawing face
// lacked and an installed face holds (main thread only, as drawing is).
std::set<char32_t>& WantedCharacters() {
    static std::set<char32_t> wanted;
    return wanted;
}

// Characters drawn as boxes: in the frame being drawn, and in the last whole one.
std::set<char32_t> g_frame_boxes, g_last_frame_boxes;

// What an atlas was given beyond its start: per added face, the characters
// taken from it as glyph ranges (pairs, ending with 0) that its merged
// configurations point to, and every character already asked for.
struct AtlasAdditions {
    std::map<std::pair<std::string, int>, std::vector<ImWchar>> ranges;
    std::set<char32_t> asked;
};

constexpr const char* kAddedMark = " (added)";

bool HoldsAddedFaces(const ImFontAtlas& atlas) {
    for (const ImFontConfig& config : atlas.ConfigData)
        if (std::string_view(config.Name).find(kAddedMark) != std::string_view::npos) return true;
    return false;
}

// An atlas cleared and loaded again (a theme's rebuild) has lost what it was given.
AtlasAdditions& AdditionsOf(ImFontAtlas* atlas) {
    static std::map<const ImFontAtlas*, AtlasAdditions> kept;  // main thread only
    DOVRANE_MAIN_THREAD_STATIC(kept);
    AtlasAdditions& additions = kept[atlas];
    if (!additions.ranges.empty() && !HoldsAddedFaces(*atlas)) additions = AtlasAdditions{};
    return additions;
}

bool InitFace(stbtt_fontinfo& info, const void* data, int index) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    const int offset = bytes != nullptr ? stbtt_GetFontOffsetForIndex(bytes, index) : -1;
    return offset >= 0 && stbtt_InitFont(&info, bytes, offset) != 0;
}

// The library's size (a face's line height in pixels) for a face that fills
// in for the face of `base_size`; the face's own size when either cannot be read.
float MatchedSize(float base_size, const void* base_data, int base_index, const void* data, int index,
                  bool by_capitals) {
    stbtt_fontinfo base, fill_in;
    if (!InitFace(base, base_data, base_index) || !InitFace(fill_in, data, index)) return base_size;
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&fill_in, &ascent, &descent, &gap);
    const float scale = FillInScale(base, stbtt_ScaleForPixelHeight(&base, base_size), fill_in, by_capitals);
    return scale * static_cast<float>(ascent - descent);
}

struct BaseFace {
    ImFont* font;
    float size;
    float offset_y;
    const void* data;
    int index;
};

// A face's own configuration, looked up in the atlas: the face's pointer to it
// is set only by a build, and adding a face moves the configurations.
const ImFontConfig* OwnConfigOf(const ImFontAtlas& atlas, const ImFont* font) {
    for (const ImFontConfig& config : atlas.ConfigData)
        if (config.DstFont == font && !config.MergeMode) return &config;
    return nullptr;
}

BaseFace BaseFaceOf(const ImFontAtlas& atlas, ImFont* font) {
    const ImFontConfig* own = OwnConfigOf(atlas, font);
    if (own == nullptr) return {font, FontSizeOf(font), 0.0f, nullptr, 0};
    return {font, own->SizePixels, own->GlyphOffset.y, own->FontData, own->FontNo};
}

std::vector<BaseFace> BaseFacesOf(const ImFontAtlas& atlas) {
    std::vector<BaseFace> faces;
    for (ImFont* font : atlas.Fonts) faces.push_back(BaseFaceOf(atlas, font));
    return faces;
}

void MergeAddedFaceInto(ImFontAtlas& atlas, const BaseFace& base, const CoveringFace& face,
                        const std::vector<char>& bytes, const std::vector<ImWchar>& ranges) {
    const float size =
        MatchedSize(base.size, base.data, base.index, bytes.data(), face.index, SizedByCapitals(face.path));
    ImFontConfig config;
    config.MergeMode = true;
    config.DstFont = base.font;
    config.FontNo = face.index;
    config.FontDataOwnedByAtlas = false;
    config.OversampleH = 1;  // ideographs are dense enough; it keeps the texture small
    config.GlyphOffset = ImVec2(0.0f, base.offset_y);
    const std::size_t slash = face.path.find_last_of('/');
    std::snprintf(config.Name, sizeof config.Name, "%s%s, %.0fpx", face.path.substr(slash + 1).c_str(), kAddedMark,
                  base.size);
    atlas.AddFontFromMemoryTTF(const_cast<char*>(bytes.data()), static_cast<int>(bytes.size()), size, &config,
                               ranges.data());
}

// Points the face's merged configurations at its grown ranges, or merges the
// face into every face of the atlas the first time it is needed.
void MergeAddedFace(ImFontAtlas& atlas, const CoveringFace& face, const std::vector<ImWchar>& ranges) {
    const std::vector<char>* bytes = FallbackBytes(face.path);
    if (bytes == nullptr) return;
    bool merged = false;
    for (ImFontConfig& config : atlas.ConfigData) {
        const bool added = std::string_view(config.Name).find(kAddedMark) != std::string_view::npos;
        if (!added || config.FontData != bytes->data() || config.FontNo != face.index) continue;
        config.GlyphRanges = ranges.data();
        merged = true;
    }
    if (merged) return;
    for (const BaseFace& base : BaseFacesOf(atlas)) MergeAddedFaceInto(atlas, base, face, *bytes, ranges);
}

std::string SymbolFacePath() {
    return FirstExistingFile({"/usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf",
                              "/usr/share/fonts/gdouros-symbola/Symbola.ttf", "/usr/share/fonts/TTF/Symbola.ttf"});
}

void AppendHex(std::string& out, char32_t code_point) {
    char text[16];
    std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(code_point));
    out += text;
}

}  // namespace

const ImWchar16* InterfaceGlyphRanges(bool with_digits) { return with_digits ? kWithDigits : kWithoutDigits; }

std::vector<std::string> FallbackFacePaths() {
    // The scripts' faces come before the symbol face: Symbola also carries 中
    // and CJK punctuation, which drawn from it stand smaller and thinner
    // beside the CJK face's letters of the same line.
    std::vector<std::string> paths;
    const std::string dejavu =
        FirstExistingFile(LinuxFontCandidates("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    if (!dejavu.empty()) paths.push_back(dejavu);
    for (std::string& path : ScriptFallbackFacePaths()) paths.push_back(std::move(path));
    if (const std::string symbols = SymbolFacePath(); !symbols.empty()) paths.push_back(symbols);
    return paths;
}

std::vector<std::string> ScriptFallbackFacePaths() {
    std::vector<std::string> paths;
    for (const std::string& path :
         {CjkFallbackFacePath(),
          FirstExistingFile(
              {"/usr/share/fonts/truetype/tlwg/Loma.ttf", "/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf"}),
          FirstExistingFile({"/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf",
                             "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf"})}) {
        if (!path.empty()) paths.push_back(path);
    }
    return paths;
}

bool SizedByCapitals(const std::string& path) {
    static const std::string symbols = SymbolFacePath();  // asked per drawn text: looked for once
    return path != symbols;
}

std::string CjkFallbackFacePath() {
    return FirstExistingFile({"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                              "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
                              "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"});
}

void MergeFallbackFaces(ImFontAtlas* atlas, float size_pixels, float glyph_offset_y, const std::string& own_path) {
    if (atlas == nullptr || atlas->Fonts.empty()) return;
    const std::vector<std::string> scripts = ScriptFallbackFacePaths();
    const BaseFace base = BaseFaceOf(*atlas, atlas->Fonts.back());
    for (const std::string& path : FallbackFacePaths()) {
        // The screen's atlas takes the other scripts' glyphs only as texts
        // ask for them (MergeAddedFace): merged whole the CJK face would fill it.
        if (path == own_path || std::find(scripts.begin(), scripts.end(), path) != scripts.end()) continue;
        const std::vector<char>* bytes = FallbackBytes(path);
        if (bytes == nullptr) continue;
        ImFontConfig config;
        config.MergeMode = true;
        config.FontDataOwnedByAtlas = false;
        config.GlyphOffset = ImVec2(0.0f, glyph_offset_y);
        const std::size_t slash = path.find_last_of('/');
        std::snprintf(config.Name, sizeof config.Name, "%s (fallback), %.0fpx", path.substr(slash + 1).c_str(),
                      size_pixels);
        const float size = MatchedSize(size_pixels, base.data, base.index, bytes->data(), 0, SizedByCapitals(path));
        atlas->AddFontFromMemoryTTF(const_cast<char*>(bytes->data()), static_cast<int>(bytes->size()), size, &config,
                                    kFallbackRanges);
    }
}

bool BuildInterfaceAtlas(ImFontAtlas* atlas) {
    if (atlas == nullptr) return false;
    for (ImFont* font : atlas->Fonts) {
        if (HasBox(*atlas, font)) continue;
        const BoxSize box = BoxSizeFor(FontSizeOf(font));
        atlas->AddCustomRectFontGlyph(font, IM_UNICODE_CODEPOINT_INVALID, box.width, box.height,
                                      static_cast<float>(box.width + 2 * box.pad),
                                      ImVec2(static_cast<float>(box.pad), 0.0f));
    }
    ReserveShapedGlyphs(atlas);
    if (!atlas->Build()) return false;
    PaintShapedGlyphs(atlas);
    for (const ImFontAtlasCustomRect& rect : atlas->CustomRects) {
        if (rect.Font == nullptr || rect.GlyphID != IM_UNICODE_CODEPOINT_INVALID || !rect.IsPacked()) continue;
        PaintBox(*atlas, rect, BoxSizeFor(FontSizeOf(rect.Font)).stroke);
        PlaceBox(*rect.Font, static_cast<float>(rect.Height));
    }
    return true;
}

std::vector<char32_t> MissingGlyphs(const ImFont* font, std::string_view text) {
    std::vector<char32_t> missing;
    if (font == nullptr) return missing;
    const bool plain =
        std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (plain) return missing;  // the faces always carry ASCII
    for (char32_t c : DecodeUtf8CodePoints(text)) {
        if (c < 0x80 || c == IM_UNICODE_CODEPOINT_INVALID) continue;
        const bool held = c <= 0xFFFF && font->FindGlyphNoFallback(static_cast<ImWchar>(c)) != nullptr;
        if (!held && std::find(missing.begin(), missing.end(), c) == missing.end()) missing.push_back(c);
    }
    return missing;
}

std::string CodePointName(char32_t code_point) {
    std::string name;
    AppendHex(name, code_point);
    return name;
}

std::string MissingGlyphLine(char32_t code_point) {
    return "[Fonts] missing glyph " + CodePointName(code_point) + ": drawn as a box";
}

void NoteMissingGlyphs(const ImFont* font, std::string_view text) {
    static std::set<char32_t> logged;  // main thread only, as drawing is
    DOVRANE_MAIN_THREAD_STATIC(logged);
    for (char32_t c : MissingGlyphs(font, text)) {
        g_frame_boxes.insert(c);
        if (logged.count(c) != 0 || WantedCharacters().count(c) != 0) continue;
        if (c <= 0xFFFF && FaceCovering(c, FaceOutlines::kAny)) {
            // Drawn as a box for this one frame; the next adds the glyph.
            WantedCharacters().insert(c);
            RequestAnimation("new glyphs");
        } else {
            logged.insert(c);
            WriteWarningLog(MissingGlyphLine(c));
        }
    }
}

void ForgetWantedGlyphs() { WantedCharacters().clear(); }

bool AddWantedGlyphs(ImFontAtlas* atlas) {
    g_last_frame_boxes = std::exchange(g_frame_boxes, {});
    if (atlas == nullptr || atlas->Fonts.empty()) return false;
    const bool shaped = ShapedGlyphsWanted(atlas);
    if (WantedCharacters().empty() && !shaped) return false;
    AtlasAdditions& additions = AdditionsOf(atlas);
    std::map<std::pair<std::string, int>, std::vector<char32_t>> fresh;
    for (char32_t c : WantedCharacters()) {
        if (!additions.asked.insert(c).second) continue;
        if (const std::optional<CoveringFace> face = FaceCovering(c, FaceOutlines::kAny))
            fresh[{face->path, face->index}].push_back(c);
    }
    WantedCharacters().clear();
    if (fresh.empty() && !shaped) return false;
    for (const auto& [key, characters] : fresh) {
        std::vector<ImWchar>& ranges = additions.ranges[key];
        if (!ranges.empty()) ranges.pop_back();  // the closing 0
        for (char32_t c : characters) ranges.insert(ranges.end(), {static_cast<ImWchar>(c), static_cast<ImWchar>(c)});
        ranges.push_back(0);
        MergeAddedFace(*atlas, CoveringFace{key.first, key.second}, ranges);
        WriteInfoLog("[Fonts] " + std::to_string(characters.size()) + " characters added from " + key.first);
    }
    return BuildInterfaceAtlas(atlas);
}

void MergeAtlasAdditionsInto(ImFontAtlas* atlas, ImFont* font) {
    if (atlas == nullptr || font == nullptr) return;
    const BaseFace base = BaseFaceOf(*atlas, font);
    for (const auto& [key, ranges] : AdditionsOf(atlas).ranges) {
        if (const std::vector<char>* bytes = FallbackBytes(key.first))
            MergeAddedFaceInto(*atlas, base, CoveringFace{key.first, key.second}, *bytes, ranges);
    }
}

std::vector<char32_t> BoxesOfLastFrame() { return {g_last_frame_boxes.begin(), g_last_frame_boxes.end()}; }
