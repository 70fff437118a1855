#pragma once
// The interface's faces: loading a themed face (optionally with digits from a
// second file), the faces every look loads, and the handles panels use.
#include <string>

struct ImFont;
struct ImGuiContext;

// A themed interface face: the face's file and, optionally, a file whose
// digits replace the face's own (for steady figures in counters).
struct ThemeFaceSpec {
    std::string face_path;    // empty: no face
    std::string digits_path;  // empty: the face's own digits
};

// Base pixel sizes at interface scale 1.
inline constexpr float kInterfaceFontPixels = 16.0f;
inline constexpr float kBuiltInFontPixels = 13.0f;  // the library's own face is drawn for 13 pixels
inline constexpr float kSmallFontFactor = 0.85f;
inline constexpr float kBrandFontPixels = 22.0f;

// Adds the face to the atlas in use of `context` (the current context when
// null) at `size_pixels`, its glyphs moved down by `glyph_offset_y` pixels.
// With a digits file, "0" to "9" are taken from that file instead; when that
// file does not load (which goes unreported) the face keeps its own digits.
// Returns the face, or null when the path is empty or the file is not a font
// that can be loaded.
ImFont* AddThemedFace(ImGuiContext* context, const ThemeFaceSpec& spec, float size_pixels, float glyph_offset_y);

// The faces panels draw with, all in the atlas in use; null when absent.
struct InterfaceFontHandles {
    ImFont* main = nullptr;
    ImFont* small = nullptr;            // 0.85 times the base size; may be absent
    ImFont* brand_semibold = nullptr;   // brand lockup, weight 600
    ImFont* brand_light = nullptr;      // brand lockup, weight 300
};

// The current handles. Main thread only.
InterfaceFontHandles& CurrentInterfaceFonts();
// The smaller interface face, or null (then use the current font).
ImFont* SmallFont();

// Loads the main and the small interface face into the atlas in use at
// `font_scale`. The classic look uses the library's own face; the themed looks
// use the first interface face found that loads, and the library's own face
// when none does.
void LoadInterfaceFonts(ImGuiContext* context, float font_scale);
// Loads the two brand lockup faces, each from the first candidate that loads;
// a weight without one stays absent.
void LoadBrandFonts(ImGuiContext* context, float font_scale);
