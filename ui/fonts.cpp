/*
 * Loads font files into the ImGui atlas of a context and keeps the resulting handles in one
 * process-wide set of slots that drawing code reads. A face goes from its path through a check of
 * its bytes into the atlas, where fallback faces, and digits if a second file supplies them, are
 * merged into it. LoadInterfaceFontsFrom has to run before LoadBrandFontsFrom, which falls back on
 * the plain slot. Text tool faces are added later: drawing with one queues it, and
 * AddWantedTextToolFaces adds the queued faces and rebuilds the atlas. The atlas owns the fonts,
 * so the slots and records here hold borrowed pointers.
 */
#include "ui/fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

#include <imgui.h>
#include <stb_truetype.h>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "platform/main_thread.h"
#include "settings/interface_state_appearance.h"
#include "ui/font_fallback.h"
#include "ui/theme.h"
#include "ui/theme_context_scope.h"

namespace {

// ImGui keeps the pointer to a range list instead of copying it, so this array needs static
// storage that outlasts the atlas build.
constexpr ImWchar kDigitRanges[] = {0x0030, 0x0039, 0};

// A font file read into memory the interface library can take over.
class FontFileData {
public:
    // With an empty path, an unreadable file or refused bytes, data_ stays null and the object
    // tests false; callers check that before calling Release.
    explicit FontFileData(const std::string& path) {
        if (path.empty()) return;
        const std::vector<char> bytes = ReadFontFileBytes(path);
        if (!IsLoadableFont(bytes)) return;
        // The bytes are copied into memory from ImGui's own allocator because the atlas frees them
        // with ImGui's matching call; the vector's buffer could not be handed over.
        data_ = ImGui::MemAlloc(bytes.size());
        std::copy(bytes.begin(), bytes.end(), static_cast<char*>(data_));
        size_ = static_cast<int>(bytes.size());
    }
    // After Release the pointer is null and this frees nothing, which prevents a double free with
    // the atlas.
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
        // stb_truetype takes no length, so files too short for its first reads are turned away
        // before it sees them. The upper bound keeps the later cast of the size to int from
        // overflowing.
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

// Labels the face with its file name and size: "fonts/geist/Geist-Light.ttf" at 36 gives
// "Geist-Light.ttf, 36px". snprintf cuts a long name to the fixed buffer and still terminates it.
void NameConfig(ImFontConfig& config, const std::string& path, float size_pixels) {
    const std::size_t slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    std::snprintf(config.Name, sizeof config.Name, "%s, %.0fpx", file.c_str(), size_pixels);
}

// The library's own face. It sets its own glyph offset, so the wanted one is
// put into the face's configuration after the add (the atlas is not built yet).
ImFont* AddBuiltInFace(float size_pixels, float glyph_offset_y) {
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    ImFontConfig config;
    config.SizePixels = size_pixels;
    ImFont* font = atlas->AddFontDefault(&config);
    if (font == nullptr) return nullptr;
    // The last configuration is the default face's only until something else is added, so the
    // offset is set before the fallbacks are merged.
    if (!atlas->ConfigData.empty()) atlas->ConfigData.back().GlyphOffset.y = glyph_offset_y;
    MergeFallbackFaces(atlas, size_pixels, glyph_offset_y, std::string());
    return font;
}

// With no digits path the face keeps its own digits. An empty path gives null, which
// LoadBrandFontsFrom relies on when it found no file.
ImFont* AddFace(const std::string& path, float size_pixels, float glyph_offset_y) {
    return AddThemedFace(nullptr, ThemeFaceSpec{path, {}}, size_pixels, glyph_offset_y);
}

// The text tool's faces of one atlas. They are added on first use: building
// all sixteen with their fallbacks at start cost a quarter of a second before
// the first picture, for a tool most sessions never pick.
struct TextToolFaces {
    ImFont* main = nullptr;  // the atlas's UiFont, drawn until a face is added
    TextToolFonts loaded{};  // null: not added yet
    // Stays set once a face has been queued, so drawing with it many times in a frame queues it
    // once.
    std::array<std::array<bool, kTextToolStyleCount>, kTextToolFamilyCount> asked{};
    std::vector<std::pair<int, int>> wanted;  // family and style asked for since the last addition
    std::function<std::string(int family, int style)> path;
    float size = 0.0f;
    float offset = 0.0f;
};

// Keyed by atlas address without owning the atlas, which is why CurrentTextToolFaces also compares
// the main face before trusting a record.
std::map<const ImFontAtlas*, TextToolFaces>& TextToolFacesByAtlas() {
    static std::map<const ImFontAtlas*, TextToolFaces> faces;  // main thread, as drawing is
    return faces;
}

// The current atlas's faces; null when its fonts were not loaded through
// LoadInterfaceFontsFrom (or an atlas since freed left its record behind).
TextToolFaces* CurrentTextToolFaces() {
    if (ImGui::GetCurrentContext() == nullptr) return nullptr;
    const auto found = TextToolFacesByAtlas().find(ImGui::GetIO().Fonts);
    if (found == TextToolFacesByAtlas().end() || found->second.main != CurrentInterfaceFonts().main) return nullptr;
    return &found->second;
}

// Replaces the whole record of this atlas, because faces and requests from an earlier load refer
// to fonts of that load. Family 0 is the interface's own face: its styles are filled with main and
// marked as asked, so no file is looked up for it.
void StartTextToolFaces(const InterfaceFontSources& sources, ImFont* main, float size, float offset) {
    TextToolFaces& faces = TextToolFacesByAtlas()[ImGui::GetIO().Fonts];
    faces = TextToolFaces{};
    faces.main = main;
    faces.path = sources.text_tool_path;
    faces.size = size;
    faces.offset = offset;
    faces.loaded[0].fill(main);
    faces.asked[0].fill(true);
}

// The face to draw with now: the family's face once added, else the main face
// (never boxes), asking for the face to be added before the next frame.
ImFont* TextToolFaceOrMain(int family, int style, bool ask) {
    // Both indices go straight into the arrays, so callers must pass them in range. With `ask`
    // false nothing is queued, which lets FillFontBlock read every slot without causing the faces
    // to load.
    TextToolFaces* faces = CurrentTextToolFaces();
    if (faces == nullptr) return UiFont();
    const auto f = static_cast<std::size_t>(family), s = static_cast<std::size_t>(style);
    if (faces->loaded[f][s] != nullptr) return faces->loaded[f][s];
    if (ask && !faces->asked[f][s]) {
        faces->asked[f][s] = true;
        faces->wanted.emplace_back(family, style);
        RequestAnimation("text tool face");
    }
    return faces->main;
}

std::string LoadedPathOr(const std::string& path, const ImFont* font, const char* otherwise) {
    return font != nullptr ? path : std::string(otherwise);
}

}  // namespace

// Both files are read before anything is added, since the glyph ranges of the face depend on
// whether the digits loaded. Merging goes into the face last added, so the order is face, digits,
// fallbacks, with no other face in between.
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
    // With a separate digits file the face is loaded without "0" to "9". A glyph already present
    // wins over a merged one, so its own digits would otherwise hide the second file's.
    ImFont* font = atlas->AddFontFromMemoryTTF(face.Release(), face_size, size_pixels, &config,
                                               InterfaceGlyphRanges(!digits_apart));
    if (font == nullptr) return nullptr;
    if (!digits_apart) {
        MergeFallbackFaces(atlas, size_pixels, glyph_offset_y, spec.face_path);
        return font;
    }

    ImFontConfig digits_config;
    digits_config.MergeMode = true;
    digits_config.GlyphOffset = ImVec2(0.0f, glyph_offset_y);
    NameConfig(digits_config, spec.digits_path, size_pixels);
    const int digits_size = digits.Size();
    atlas->AddFontFromMemoryTTF(digits.Release(), digits_size, size_pixels, &digits_config, kDigitRanges);
    MergeFallbackFaces(atlas, size_pixels, glyph_offset_y, spec.face_path);
    return font;
}

ImFont* LoadFontWithDigitFace(ImGuiContext* context, const InterfaceFontFiles& files, float size_pixels,
                              float glyph_offset_y) {
    return AddThemedFace(context, ThemeFaceSpec{files.regular, files.digits}, size_pixels, glyph_offset_y);
}

InterfaceFontHandles& CurrentInterfaceFonts() {
    static InterfaceFontHandles handles;
    return handles;
}

FontBlock& PanelFontBlock() {
    static FontBlock block{};  // main thread
    DOVRANE_MAIN_THREAD_STATIC(block);
    return block;
}

// The order written here is the layout readers index by. With five families of four styles, a text
// tool face sits at 1 + 4 x family + style, so family 2 bold is slot 10; plain, mono and the two
// lockup faces follow at 21 to 24.
void FillFontBlock(FontBlock& block) {
    const InterfaceFontHandles& fonts = CurrentInterfaceFonts();
    size_t at = 0;
    block[at++] = fonts.main;
    for (int family = 0; family < kTextToolFamilyCount; ++family)
        for (int style = 0; style < kTextToolStyleCount; ++style)
            block[at++] = TextToolFaceOrMain(family, style, false);
    block[at++] = fonts.plain;
    block[at++] = fonts.mono;
    block[at++] = fonts.lockup_600;
    block[at++] = fonts.lockup_300;
}

ImFont* UiFont() { return CurrentInterfaceFonts().main; }
ImFont* UiFontPlain() { return CurrentInterfaceFonts().plain; }
ImFont* UiMonoFont() { return CurrentInterfaceFonts().mono; }
ImFont* LockupFont600() { return CurrentInterfaceFonts().lockup_600; }
ImFont* LockupFont300() { return CurrentInterfaceFonts().lockup_300; }

// A family outside the range is clamped, not refused: -1 draws as family 0 and 9 as family 4.
ImFont* TextToolFont(int family, bool bold, bool italic) {
    const int clamped = std::clamp(family, 0, kTextToolFamilyCount - 1);
    return TextToolFaceOrMain(clamped, TextToolStyleIndex(bold, italic), true);
}

bool AddWantedTextToolFaces() {
    TextToolFaces* faces = CurrentTextToolFaces();
    if (faces == nullptr || faces->wanted.empty()) return false;
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    bool added = false;
    // The queue is emptied as the loop takes it, so a request is handled once even if its file
    // fails.
    for (const auto& [family, style] : std::exchange(faces->wanted, {})) {
        const std::string path = faces->path ? faces->path(family, style) : std::string();
        ImFont* font = FirstExistingFile({path}).empty() ? nullptr : AddFace(path, faces->size, faces->offset);
        if (font != nullptr) {
            // The new face first receives the extra characters the other faces were given, so that
            // the single build below draws them too.
            MergeAtlasAdditionsInto(atlas, font);
            WriteInfoLog("[Fonts] text tool face added: " + path);
            added = true;
        }
        // A missing or unreadable file leaves the main face, asked for once.
        faces->loaded[static_cast<std::size_t>(family)][static_cast<std::size_t>(style)] =
            font != nullptr ? font : faces->main;
    }
    // When every file failed, the slots now hold the main face and the atlas is unchanged, so no
    // rebuild or upload is needed.
    if (!added) return false;
    const bool built = BuildInterfaceAtlas(atlas);
    // The block still holds the main face in the slots of the new faces, so it is filled again.
    FillFontBlock(PanelFontBlock());
    return built;
}

InterfaceFontMetrics InterfaceFontMetricsFor(float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    InterfaceFontMetrics metrics;
    metrics.base = kInterfaceFontPixels * s;
    metrics.mono = std::round(metrics.base * kMonoFontFactor);
    metrics.own_face_offset = -2.75f * s;
    metrics.own_plain_offset = 0.75f * s;
    metrics.stand_in_offset = -3.5f * s;
    return metrics;
}

InterfaceFontSources DefaultInterfaceFontSources() {
    InterfaceFontSources sources;
    sources.files = FindInterfaceFontFiles();
    // False selects the Linux lists, which match the /usr/share/fonts paths TextToolFontPath
    // returns.
    sources.stand_ins = InterfaceFaceStandIns(false);
    sources.text_tool_path = TextToolFontPath;
    sources.classic = ActiveThemeId() == kThemeClassic;
    return sources;
}

void LoadInterfaceFontsFrom(ImGuiContext* context, float scale, const InterfaceFontSources& sources) {
    const ImGuiContextScope scope(context);
    ForgetWantedGlyphs();
    const InterfaceFontMetrics metrics = InterfaceFontMetricsFor(scale);
    InterfaceFontHandles& fonts = CurrentInterfaceFonts();
    // Cleared first because the tests for null below decide whether the next source is tried.
    fonts.main = fonts.plain = fonts.mono = nullptr;

    // Only the first existing stand-in is tried: a missing system face costs no failed load.
    const std::string stand_in = FirstExistingFile(sources.stand_ins);
    if (sources.classic) {
        // The classic look uses one face for both slots, at 26 pixels for scale 2, while the text
        // tool's faces keep the size in metrics.base.
        fonts.main = AddBuiltInFace(kBuiltInFontPixels * (scale > 0.0f ? scale : 1.0f), 0.0f);
        fonts.plain = fonts.main;
    } else {
        // Added before the others because ImGui uses the first font of an atlas as its default.
        fonts.main = LoadFontWithDigitFace(nullptr, sources.files, metrics.base, metrics.own_face_offset);
        if (fonts.main == nullptr && !stand_in.empty())
            fonts.main = AddFace(stand_in, metrics.base, metrics.stand_in_offset);
        if (fonts.main == nullptr) fonts.main = AddBuiltInFace(metrics.base, metrics.stand_in_offset);

        // The same file is loaded a second time because the vertical offset is part of a font's
        // configuration, so one font cannot serve both baselines.
        fonts.plain = LoadFontWithDigitFace(nullptr, sources.files, metrics.base, metrics.own_plain_offset);
        if (fonts.plain == nullptr && !stand_in.empty()) fonts.plain = AddFace(stand_in, metrics.base, 0.0f);
        if (fonts.plain == nullptr) fonts.plain = fonts.main;
    }
    if (!sources.files.mono.empty()) fonts.mono = AddFace(sources.files.mono, metrics.mono, 0.0f);
    StartTextToolFaces(sources, fonts.main, metrics.base, metrics.stand_in_offset);
}

void LoadInterfaceFonts(ImGuiContext* context, float scale) {
    LoadInterfaceFontsFrom(context, scale, DefaultInterfaceFontSources());
}

// The sum is rounded down, so scale 1 gives 36. At 1.25 the product falls just short of 45.5 and
// the result is 45, where a factor of 36.4 would give 46.
float BrandFontPixels(float scale) {
    const float s = scale > 0.0f ? scale : 1.0f;
    return std::floor(36.399998f * s + 0.5f);
}

BrandFontSources DefaultBrandFontSources() {
    BrandFontSources sources;
    sources.files = FindInterfaceFontFiles();
    sources.face_600 = LockupFaceCandidates(0, false);
    sources.face_300 = LockupFaceCandidates(1, false);
    return sources;
}

std::string LoadBrandFontsFrom(ImGuiContext* context, float scale, const BrandFontSources& sources) {
    const ImGuiContextScope scope(context);
    const float size = BrandFontPixels(scale);
    // The program's own file comes before the system candidates. If it exists but does not load,
    // the candidates are not tried and the plain face is used.
    const std::string path_600 =
        !sources.files.semibold.empty() ? sources.files.semibold : FirstExistingFile(sources.face_600);
    const std::string path_300 =
        !sources.files.light.empty() ? sources.files.light : FirstExistingFile(sources.face_300);
    ImFont* face_600 = AddFace(path_600, size, 0.0f);
    ImFont* face_300 = AddFace(path_300, size, 0.0f);

    InterfaceFontHandles& fonts = CurrentInterfaceFonts();
    fonts.lockup_600 = face_600 != nullptr ? face_600 : fonts.plain;
    fonts.lockup_300 = face_300 != nullptr ? face_300 : fonts.plain;
    // The size is already whole; the cast makes it print as "36" instead of "36.000000".
    return "[Brand] lockup fonts at " + std::to_string(static_cast<long>(size)) +
           " px: 600 = " + LoadedPathOr(path_600, face_600, "the regular font (no bold face found)") +
           ", 300 = " + LoadedPathOr(path_300, face_300, "the regular font");
}

void LoadBrandFonts(ImGuiContext* context, float scale) {
    WriteInfoLog(LoadBrandFontsFrom(context, scale, DefaultBrandFontSources()));
}
