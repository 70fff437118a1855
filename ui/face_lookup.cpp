/*
 * Asks fontconfig which installed face covers a character, and whether a given file holds one.
 * Both public functions hold one lock for their whole body; the helpers take no lock themselves
 * and rely on that, as they share one configuration. Every answer, failures included, stays in a
 * map, so a font installed while the program runs does not change an answer already given.
 */
#include "ui/face_lookup.h"

#include <fontconfig/fontconfig.h>

#include <map>
#include <mutex>
#include <utility>

namespace {

// fontconfig's configuration is not for several threads at once, and the
// PDF is written on a worker while the interface draws.
std::mutex& FontconfigLock() {
    static std::mutex lock;
    return lock;
}

FcConfig* Config() {
    static FcConfig* config = FcInitLoadConfigAndFonts();  // kept for the process
    return config;
}

bool IsTrueType(FcPattern* font) {
    FcChar8* format = nullptr;
    return FcPatternGetString(font, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
           std::string(reinterpret_cast<const char*>(format)) == "TrueType";
}

bool Holds(FcPattern* font, char32_t code_point) {
    FcCharSet* characters = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &characters) == FcResultMatch &&
           FcCharSetHasChar(characters, static_cast<FcChar32>(code_point));
}

std::optional<CoveringFace> LookUpCovering(char32_t code_point, FaceOutlines outlines) {
    FcConfig* config = Config();
    if (config == nullptr) return std::nullopt;
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, static_cast<FcChar32>(code_point));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Both substitutions must run before the sort, which expects a completed pattern.
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps the untrimmed list. Trimming drops fonts that add no new characters, which
    // could remove a TrueType face ranked behind a CFF face with the same coverage.
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    std::optional<CoveringFace> found;
    for (int i = 0; sorted != nullptr && i < sorted->nfont && !found; ++i) {
        FcPattern* font = sorted->fonts[i];
        FcChar8* file = nullptr;
        int index = 0;
        // The sort ranks by closeness and does not promise coverage, so each font is checked for
        // the character.
        if (!Holds(font, code_point) || FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) continue;
        if (outlines == FaceOutlines::kTrueTypeOnly && !IsTrueType(font)) continue;
        FcPatternGetInteger(font, FC_INDEX, 0, &index);
        // The file name belongs to the font's pattern, so it is copied into the answer before the
        // sorted set is destroyed.
        found = CoveringFace{reinterpret_cast<const char*>(file), index};
    }
    if (sorted != nullptr) FcFontSetDestroy(sorted);
    FcCharSetDestroy(wanted);
    FcPatternDestroy(pattern);
    return found;
}

// The characters of a file's first face, or null when fontconfig has no such file.
FcCharSet* CharactersOf(const std::string& path) {
    FcConfig* config = Config();
    if (config == nullptr) return nullptr;
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(path.c_str()));
    FcPatternAddInteger(pattern, FC_INDEX, 0);
    FcObjectSet* objects = FcObjectSetBuild(FC_CHARSET, nullptr);
    FcFontSet* fonts = FcFontList(config, pattern, objects);
    FcCharSet* characters = nullptr;
    // This set belongs to the listed pattern; FcCharSetCopy takes a reference of its own, which
    // keeps the characters alive after the font set is destroyed.
    FcCharSet* listed = nullptr;
    if (fonts != nullptr && fonts->nfont > 0 &&
        FcPatternGetCharSet(fonts->fonts[0], FC_CHARSET, 0, &listed) == FcResultMatch)
        characters = FcCharSetCopy(listed);
    if (fonts != nullptr) FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return characters;
}

}  // namespace

std::optional<CoveringFace> FaceCovering(char32_t code_point, FaceOutlines outlines) {
    const std::lock_guard<std::mutex> guard(FontconfigLock());
    static std::map<std::pair<char32_t, FaceOutlines>, std::optional<CoveringFace>> answers;
    const auto key = std::make_pair(code_point, outlines);
    auto known = answers.find(key);
    // An empty answer is stored too, so a character no face holds is searched for once per outline
    // kind.
    if (known == answers.end()) known = answers.emplace(key, LookUpCovering(code_point, outlines)).first;
    return known->second;
}

bool FaceHolds(const std::string& path, char32_t code_point) {
    const std::lock_guard<std::mutex> guard(FontconfigLock());
    static std::map<std::string, FcCharSet*> characters;  // kept for the process
    auto known = characters.find(path);
    if (known == characters.end()) known = characters.emplace(path, CharactersOf(path)).first;
    return known->second != nullptr && FcCharSetHasChar(known->second, static_cast<FcChar32>(code_point));
}
