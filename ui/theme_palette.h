#pragma once
// The colours of each theme. Panels look colours up by index, the same index
// in every theme, so a theme change only swaps the table.
#include <array>
#include <cstdint>

// Indices of the packed table (R, G, B, A bytes, R in the lowest byte as the
// interface library packs them).
inline constexpr int kThemeSeparator = 5;
inline constexpr int kThemeBorder = 6;
inline constexpr int kThemeText = 7;
inline constexpr int kThemeSecondaryText = 8;
inline constexpr int kThemeDimText = 9;
inline constexpr int kThemeAccent = 11;
inline constexpr int kThemeAccentFill = 12;
inline constexpr int kThemeTextOnAccent = 13;
inline constexpr int kThemeGreen = 19;
inline constexpr int kThemeRed = 42;
inline constexpr int kThemeOrange = 45;
inline constexpr int kThemeHoveredBackground = 91;

// Indices of the style table that only it names.
inline constexpr int kThemePaintColour = 18;               // default colour of the paint tools
inline constexpr int kThemeContactSheetPaintColour = 337;  // default paint colour of the contact sheet

inline constexpr int kThemePackedColourCount = 92;
inline constexpr int kThemeStyleColourCount = 383;

struct ThemeColour {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
    bool operator==(const ThemeColour&) const = default;
};

struct ThemePalette {
    std::array<uint32_t, kThemePackedColourCount> packed{};
    // The same colours as floats, for the packed indices and beyond.
    std::array<ThemeColour, kThemeStyleColourCount> style{};
};

// The palette of a theme id (classic 0, dark 1, light 2, neon 4); any other id
// gives the dark palette.
const ThemePalette& ThemePaletteFor(int32_t theme_id);
// The palette of the applied theme.
const ThemePalette& CurrentThemePalette();
