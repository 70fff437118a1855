#include "ui/fonts.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include <imgui.h>
#include <stb_truetype.h>

#include "settings/interface_state_appearance.h"
#include "ui/fonts_files.h"
#include "ui/theme_context_scope.h"
#include "ui/theme.h"

namespace {

// Every range list ends with 0 and must outlive the atlas build.
constexpr ImWchar kDefaultRangesWithoutDigits[] = {0x0020, 0x002F, 0x003A, 0x00FF, 0};
constexpr ImWchar kDigitRanges[] = {0x0030, 0x0039, 0};

// A font file read into memory the interface library can take over.
class FontFileData {
public:
    explicit FontFileData(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        if (!in) return;
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!IsLoadableFont(bytes)) return;
        data_ = ImGui::MemAlloc(bytes.size());
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data_));
        size_ = static_cast<int>(bytes.size());
    }
    ~FontFileData() { ImGui::MemFree(data_); }
    FontFileData(const FontFileData&) = delete;
    FontFileData& operator=(const FontFileData&) = delete;

    explicit operator bool() const { return data_ != nullptr; }
    int Size() const { return size_; }
    // The atlas frees the data from now on.
    void* Release() {
        void* data = data_;
        data_ = nullptr;
        return data;
    }

private:
    // The library stops the program on data it cannot read as a font, so
    // anything that is not one is refused here.
    static bool IsLoadableFont(const std::vector<char>& bytes) {
        if (bytes.size() < 12 || bytes.size() > static_cast<std::size_t>(INT32_MAX)) return false;
        const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
        const int offset = stbtt_GetFontOffsetForIndex(data, 0);
        if (offset < 0) return false;
        stbtt_fontinfo info;
        return stbtt_InitFont(&info, data, offset) != 0;
    }

    void* data_ = nullptr;
    int size_ = 0;
};

void NameConfig(ImFontConfig& config, const std::string& path, float size_pixels) {
    const std::size_t slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::snprintf(config.Name, sizeof config.Name, "%s, %.0fpx", file.c_str(), size_pixels);
}

ImFont* AddBuiltInFace(float size_pixels) {
    ImFontConfig config;
    config.SizePixels = size_pixels;
    return ImGui::GetIO().Fonts->AddFontDefault(&config);
}

ImFont* AddFirstLoadingFace(const std::vector<std::string>& candidates, float size_pixels) {
    for (const std::string& path : candidates) {
        if (ImFont* face = AddThemedFace(nullptr, ThemeFaceSpec{path, {}}, size_pixels, 0.0f)) return face;
    }
    return nullptr;
}

}  // namespace

ImFont* AddThemedFace(ImGuiContext* context, const ThemeFaceSpec& spec, float size_pixels, float glyph_offset_y) {
    if (spec.face_path.empty()) return nullptr;
    const ImGuiContextScope scope(context);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;

    FontFileData face(spec.face_path);
    if (!face) return nullptr;
    // The face gives up its digits only to a digits file that loads: otherwise
    // numbers would have no glyphs at all.
    FontFileData digits(spec.digits_path);
    const bool digits_apart = static_cast<bool>(digits);

    ImFontConfig config;
    config.GlyphOffset = ImVec2(0.0f, glyph_offset_y);
    NameConfig(config, spec.face_path, size_pixels);
    const int face_size = face.Size();
    ImFont* font = atlas->AddFontFromMemoryTTF(face.Release(), face_size, size_pixels, &config,
                                               digits_apart ? kDefaultRangesWithoutDigits : atlas->GetGlyphRangesDefault());
    if (font == nullptr || !digits_apart) return font;

    ImFontConfig digits_config;
    digits_config.MergeMode = true;
    digits_config.GlyphOffset = ImVec2(0.0f, glyph_offset_y);
    NameConfig(digits_config, spec.digits_path, size_pixels);
    const int digits_size = digits.Size();
    atlas->AddFontFromMemoryTTF(digits.Release(), digits_size, size_pixels, &digits_config, kDigitRanges);
    return font;
}

InterfaceFontHandles& CurrentInterfaceFonts() {
    static InterfaceFontHandles handles;
    return handles;
}

ImFont* SmallFont() { return CurrentInterfaceFonts().small; }

void LoadInterfaceFonts(ImGuiContext* context, float font_scale) {
    const ImGuiContextScope scope(context);
    InterfaceFontHandles& fonts = CurrentInterfaceFonts();
    fonts.main = nullptr;
    fonts.small = nullptr;

    if (ActiveThemeId() != kThemeClassic) {
        const float size = kInterfaceFontPixels * font_scale;
        for (const std::string& path : InterfaceFaceCandidates()) {
            fonts.main = AddThemedFace(nullptr, ThemeFaceSpec{path, {}}, size, 0.0f);
            if (fonts.main == nullptr) continue;
            fonts.small = AddThemedFace(nullptr, ThemeFaceSpec{path, {}}, size * kSmallFontFactor, 0.0f);
            return;
        }
    }
    // The classic look, or no interface face on this system.
    fonts.main = AddBuiltInFace(kBuiltInFontPixels * font_scale);
    fonts.small = AddBuiltInFace(kBuiltInFontPixels * font_scale * kSmallFontFactor);
}

void LoadBrandFonts(ImGuiContext* context, float font_scale) {
    const ImGuiContextScope scope(context);
    InterfaceFontHandles& fonts = CurrentInterfaceFonts();
    const float size = kBrandFontPixels * font_scale;
    fonts.brand_semibold = AddFirstLoadingFace(BrandFontCandidates(0), size);
    fonts.brand_light = AddFirstLoadingFace(BrandFontCandidates(1), size);
}
