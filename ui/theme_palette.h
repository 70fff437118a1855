#pragma once
// The colours of each theme. Panels look colours up by slot number, the same
// slot in every theme, so a theme change only swaps the tables. Slots 0 to 41
// are the base roles that the style and the widget kit use; the slots above
// are feature colours, each read by one feature's drawing code.
#include <cstdint>

inline constexpr int kThemeColourSlotCount = 386;

// Named slots that several panels read.
inline constexpr int kThemeDeepestBackground = 0;
inline constexpr int kThemeWindowBackground = 1;
inline constexpr int kThemeRaisedSurface = 2;
inline constexpr int kThemeFieldBackground = 3;
inline constexpr int kThemeSeparator = 5;
inline constexpr int kThemeBorder = 6;
inline constexpr int kThemeText = 7;
inline constexpr int kThemeSecondaryText = 8;
inline constexpr int kThemeDimText = 9;
inline constexpr int kThemeDisabledText = 10;
inline constexpr int kThemeAccent = 11;
inline constexpr int kThemeAccentFill = 12;
inline constexpr int kThemeTextOnAccent = 13;
inline constexpr int kThemeGreen = 19;
inline constexpr int kThemeCaution = 21;
inline constexpr int kThemeNegative = 25;
inline constexpr int kThemeViewerBackground = 26;
inline constexpr int kThemeFieldHovered = 29;
inline constexpr int kThemeTransparent = 41;
inline constexpr int kThemeRed = 42;
inline constexpr int kThemeOrange = 45;
inline constexpr int kThemeHoveredBackground = 91;
inline constexpr int kThemePaintColour = 18;               // default colour of the paint tools
inline constexpr int kThemeContactSheetPaintColour = 337;  // default colour of new note items

// Both tables run over every slot (older names kept for their readers).
inline constexpr int kThemePackedColourCount = kThemeColourSlotCount;
inline constexpr int kThemeStyleColourCount = kThemeColourSlotCount;

struct ThemeColour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    bool operator==(const ThemeColour&) const = default;
};

// One theme's colours: two constant tables of kThemeColourSlotCount entries
// holding the same colours. `packed` is the interface library's packed form
// (bytes R, G, B, A in memory: red in the low byte, alpha in the high byte);
// `style` the same colours as floats in 0..1, each packed entry being its
// float entry converted by the library's rule (clamp, x255, +0.5, truncate).
struct ThemePalette {
    const uint32_t* packed = nullptr;
    const ThemeColour* style = nullptr;
};

// The palette of a theme id: light for 2, neon for 4, dark for every other id
// (1, 3 "system" before resolution, and anything unknown).
const ThemePalette& ThemePaletteFor(int32_t theme_id);
// The palette of the applied theme.
const ThemePalette& CurrentThemePalette();
