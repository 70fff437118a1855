#pragma once
// The interface's faces: loading a face (optionally with digits from a second
// file), the faces every look loads, and the font slots panels draw with.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "ui/fonts_files.h"

struct ImFont;
struct ImGuiContext;

// A face: the face's file and, optionally, a file whose digits replace the
// face's own (for steady figures in counters).
struct ThemeFaceSpec {
    std::string face_path;    // empty: no face
    std::string digits_path;  // empty: the face's own digits
};

// Base pixel sizes at interface scale 1.
inline constexpr float kInterfaceFontPixels = 16.0f;
inline constexpr float kBuiltInFontPixels = 13.0f;  // the classic look draws the library's own face at 13 pixels
inline constexpr float kMonoFontFactor = 0.85f;

// Adds the face to the atlas in use of `context` (the current context when
// null) at `size_pixels`, its glyphs moved down by `glyph_offset_y` pixels
// (negative moves them up). With a digits file, "0" to "9" are taken from that
// file instead; when that file does not load (which goes unreported) the face
// keeps its own digits, so numbers never lose their glyphs. Returns the face,
// or null when the path is empty or the file is not a font that can be loaded.
ImFont* AddThemedFace(ImGuiContext* context, const ThemeFaceSpec& spec, float size_pixels, float glyph_offset_y);

// The regular face of `files` with the digit face's digits (AddThemedFace of
// the regular and digit paths); null when the regular path is empty or its
// file cannot be loaded.
ImFont* LoadFontWithDigitFace(ImGuiContext* context, const InterfaceFontFiles& files, float size_pixels,
                              float glyph_offset_y);

// The text tool's fonts by family (0 Default, 1 Arial, 2 Times New Roman,
// 3 Consolas, 4 Handwritten) and style index (TextToolStyleIndex); a null
// entry draws with the current font.
using TextToolFonts = std::array<std::array<ImFont*, kTextToolStyleCount>, kTextToolFamilyCount>;

// The font slots, all fonts of the atlas in use when the fonts were last
// loaded; null where nothing was loaded.
struct InterfaceFontHandles {
    ImFont* main = nullptr;        // UiFont: the atlas's first face, raised above its baseline
    ImFont* plain = nullptr;       // UiFontPlain: the same face on its natural baseline
    ImFont* mono = nullptr;        // UiMonoFont: null without a monospaced file
    ImFont* lockup_600 = nullptr;  // LockupFont600: the brand's semibold face, else UiFontPlain
    ImFont* lockup_300 = nullptr;  // LockupFont300: the brand's light face, else UiFontPlain
};

// The current slots. Main thread only.
InterfaceFontHandles& CurrentInterfaceFonts();
ImFont* UiFont();
ImFont* UiFontPlain();
ImFont* UiMonoFont();
ImFont* LockupFont600();
ImFont* LockupFont300();
// The panels' block of font handles, in order: UiFont, the twenty text tool
// fonts (family by family, styles 0 to 3), UiFontPlain, UiMonoFont,
// LockupFont600 and LockupFont300 (a text tool face not added yet is UiFont).
// Filled after the fonts are loaded, again after each theme change rebuilds the
// atlas and after text tool faces are added.
inline constexpr size_t kFontBlockSize = 1 + kTextToolFamilyCount * kTextToolStyleCount + 4;
using FontBlock = std::array<ImFont*, kFontBlockSize>;
FontBlock& PanelFontBlock();
void FillFontBlock(FontBlock& block);

// The text tool's font of a family (clamped to 0..4) and style. A face not
// in the atlas yet is asked for and UiFont stands in for it until
// AddWantedTextToolFaces has added it (the next frame); a file that is missing
// or does not load leaves UiFont for good.
ImFont* TextToolFont(int family, bool bold, bool italic);

// Adds to the atlas in use the text tool faces asked for since the last call
// and rebuilds it. True when the atlas was rebuilt and its texture must be
// uploaded again. Between frames only (the atlas is locked during one).
bool AddWantedTextToolFaces();

// The pixel sizes and vertical glyph offsets (negative is upward) at a scale;
// a scale of 0 or less counts as 1.
struct InterfaceFontMetrics {
    float base = 0.0f;              // 16 x scale
    float mono = 0.0f;              // base x 0.85, rounded to whole pixels
    float own_face_offset = 0.0f;   // UiFont from the program's own face: -2.75 x scale
    float own_plain_offset = 0.0f;  // UiFontPlain from the program's own face: +0.75 x scale
    float stand_in_offset = 0.0f;   // UiFont from a system face or the built-in one, text tool fonts: -3.5 x scale
};
InterfaceFontMetrics InterfaceFontMetricsFor(float scale);

// Where LoadInterfaceFonts takes its faces from.
struct InterfaceFontSources {
    InterfaceFontFiles files;
    std::vector<std::string> stand_ins;  // system faces for a missing own face; the first existing one is tried
    std::function<std::string(int family, int style)> text_tool_path;  // families 1..4
    bool classic = false;  // the classic look: the library's own face at 13 x scale
};
// The program's own faces (FindInterfaceFontFiles), this system's stand-ins
// and text tool files, and the classic flag of the applied theme.
InterfaceFontSources DefaultInterfaceFontSources();

// Fills the atlas in use with every interface font at `scale` and sets the
// slots: UiFont first (the program's face with the digit face's digits, else
// the first existing stand-in, else the library's own face), UiFontPlain
// (else UiFont) and UiMonoFont; the text tool's faces are added when first
// drawn (TextToolFont). Must run before the atlas is built.
void LoadInterfaceFontsFrom(ImGuiContext* context, float scale, const InterfaceFontSources& sources);
void LoadInterfaceFonts(ImGuiContext* context, float scale);

// The brand lockup faces' size: floor(36.399998 x scale + 0.5), in single precision.
float BrandFontPixels(float scale);

struct BrandFontSources {
    InterfaceFontFiles files;           // semibold and light faces of the program's own
    std::vector<std::string> face_600;  // system candidates, the first existing one is used
    std::vector<std::string> face_300;
};
BrandFontSources DefaultBrandFontSources();

// Adds the two lockup faces at BrandFontPixels(scale) and sets LockupFont600
// and LockupFont300 (UiFontPlain for a face that is missing or does not load).
// Returns the "[Brand] lockup fonts at ..." line describing what loaded.
std::string LoadBrandFontsFrom(ImGuiContext* context, float scale, const BrandFontSources& sources);
// LoadBrandFontsFrom with the default sources; writes its line to the debug log.
void LoadBrandFonts(ImGuiContext* context, float scale);
