#include "ui/theme_palette.h"

#include <initializer_list>

#include "settings/interface_state_appearance.h"
#include "ui/theme.h"

namespace {

struct NamedColour {
    int index;
    uint8_t r, g, b, a;
};

uint32_t Pack(const NamedColour& c) {
    return uint32_t{c.r} | (uint32_t{c.g} << 8) | (uint32_t{c.b} << 16) | (uint32_t{c.a} << 24);
}

ThemeColour ToFloats(const NamedColour& c) {
    return ThemeColour{c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

ThemePalette BuildPalette(std::initializer_list<NamedColour> colours) {
    ThemePalette palette;
    for (const NamedColour& colour : colours) {
        if (colour.index < kThemePackedColourCount) palette.packed[colour.index] = Pack(colour);
        palette.style[colour.index] = ToFloats(colour);
    }
    return palette;
}

const ThemePalette& ClassicPalette() {
    static const ThemePalette palette = BuildPalette({
        {kThemeSeparator, 110, 110, 128, 128},     {kThemeBorder, 110, 110, 128, 128},
        {kThemeText, 230, 230, 230, 255},          {kThemeSecondaryText, 180, 180, 180, 255},
        {kThemeDimText, 153, 153, 153, 255},       {kThemeAccent, 66, 150, 250, 255},
        {kThemeAccentFill, 66, 150, 250, 102},     {kThemeTextOnAccent, 255, 255, 255, 255},
        {kThemeGreen, 0, 200, 0, 255},             {kThemeRed, 220, 50, 50, 255},
        {kThemeOrange, 255, 165, 0, 255},          {kThemeHoveredBackground, 66, 150, 250, 102},
        {kThemePaintColour, 255, 0, 0, 255},       {kThemeContactSheetPaintColour, 255, 255, 0, 255},
        // The timeline: control groups, panel and strip, labels, playhead, decisions.
        {3, 41, 41, 48, 255},    {17, 160, 160, 160, 255},  {220, 15, 15, 15, 240},   {221, 41, 74, 122, 138},
        {222, 255, 255, 255, 255}, {223, 200, 200, 200, 255}, {225, 150, 150, 150, 255}, {229, 255, 60, 60, 255},
        {230, 255, 220, 90, 255}, {377, 200, 50, 50, 255},  {378, 255, 140, 140, 255}, {379, 110, 110, 120, 255},
        {380, 220, 220, 220, 255}, {381, 40, 160, 70, 255}, {382, 140, 240, 170, 255},
    });
    return palette;
}

const ThemePalette& DarkPalette() {
    static const ThemePalette palette = BuildPalette({
        {kThemeSeparator, 60, 60, 64, 255},        {kThemeBorder, 70, 70, 76, 255},
        {kThemeText, 230, 230, 232, 255},          {kThemeSecondaryText, 170, 170, 176, 255},
        {kThemeDimText, 120, 120, 126, 255},       {kThemeAccent, 74, 144, 226, 255},
        {kThemeAccentFill, 74, 144, 226, 90},      {kThemeTextOnAccent, 255, 255, 255, 255},
        {kThemeGreen, 80, 200, 120, 255},          {kThemeRed, 230, 80, 80, 255},
        {kThemeOrange, 240, 160, 60, 255},         {kThemeHoveredBackground, 255, 255, 255, 20},
        {kThemePaintColour, 255, 77, 77, 255},     {kThemeContactSheetPaintColour, 255, 214, 10, 255},
        // The timeline: control groups, panel and strip, labels, playhead, decisions.
        {3, 38, 38, 42, 255},    {17, 150, 150, 156, 255},  {220, 24, 24, 27, 255},   {221, 34, 34, 38, 255},
        {222, 230, 230, 232, 255}, {223, 200, 200, 204, 255}, {225, 150, 150, 156, 255}, {229, 235, 80, 80, 255},
        {230, 255, 210, 90, 255}, {377, 200, 60, 60, 255},  {378, 255, 130, 130, 255}, {379, 120, 120, 130, 255},
        {380, 220, 220, 226, 255}, {381, 50, 160, 90, 255}, {382, 130, 230, 165, 255},
    });
    return palette;
}

const ThemePalette& LightPalette() {
    static const ThemePalette palette = BuildPalette({
        {kThemeSeparator, 208, 208, 212, 255},     {kThemeBorder, 196, 196, 202, 255},
        {kThemeText, 28, 28, 30, 255},             {kThemeSecondaryText, 80, 80, 88, 255},
        {kThemeDimText, 130, 130, 138, 255},       {kThemeAccent, 0, 110, 220, 255},
        {kThemeAccentFill, 0, 110, 220, 60},       {kThemeTextOnAccent, 255, 255, 255, 255},
        {kThemeGreen, 30, 150, 70, 255},           {kThemeRed, 200, 40, 40, 255},
        {kThemeOrange, 210, 120, 0, 255},          {kThemeHoveredBackground, 0, 0, 0, 18},
        {kThemePaintColour, 220, 30, 30, 255},     {kThemeContactSheetPaintColour, 230, 150, 0, 255},
        // The timeline: control groups, panel and strip, labels, playhead, decisions.
        {3, 236, 236, 240, 255}, {17, 110, 110, 118, 255},  {220, 246, 246, 248, 255}, {221, 228, 228, 232, 255},
        {222, 28, 28, 30, 255},  {223, 70, 70, 78, 255},    {225, 110, 110, 118, 255}, {229, 210, 40, 40, 255},
        {230, 170, 110, 0, 255}, {377, 210, 70, 70, 255},   {378, 160, 20, 20, 255},   {379, 170, 170, 178, 255},
        {380, 70, 70, 78, 255},  {381, 60, 170, 100, 255},  {382, 20, 110, 50, 255},
    });
    return palette;
}

const ThemePalette& NeonPalette() {
    static const ThemePalette palette = BuildPalette({
        {kThemeSeparator, 50, 40, 70, 255},        {kThemeBorder, 90, 60, 140, 255},
        {kThemeText, 240, 235, 255, 255},          {kThemeSecondaryText, 190, 170, 230, 255},
        {kThemeDimText, 130, 110, 170, 255},       {kThemeAccent, 255, 40, 200, 255},
        {kThemeAccentFill, 255, 40, 200, 70},      {kThemeTextOnAccent, 20, 10, 30, 255},
        {kThemeGreen, 60, 255, 170, 255},          {kThemeRed, 255, 70, 110, 255},
        {kThemeOrange, 255, 170, 40, 255},         {kThemeHoveredBackground, 255, 40, 200, 28},
        {kThemePaintColour, 0, 255, 220, 255},     {kThemeContactSheetPaintColour, 255, 235, 60, 255},
        // The timeline: control groups, panel and strip, labels, playhead, decisions.
        {3, 30, 20, 46, 255},    {17, 170, 150, 210, 255},  {220, 16, 10, 26, 255},   {221, 30, 20, 48, 255},
        {222, 240, 235, 255, 255}, {223, 200, 185, 235, 255}, {225, 160, 140, 200, 255}, {229, 255, 40, 200, 255},
        {230, 255, 235, 60, 255}, {377, 230, 50, 100, 255}, {378, 255, 130, 170, 255}, {379, 110, 90, 150, 255},
        {380, 225, 215, 255, 255}, {381, 30, 190, 130, 255}, {382, 120, 255, 200, 255},
    });
    return palette;
}

}  // namespace

const ThemePalette& ThemePaletteFor(int32_t theme_id) {
    switch (theme_id) {
        case kThemeClassic: return ClassicPalette();
        case kThemeLight: return LightPalette();
        case kThemeNeon: return NeonPalette();
        default: return DarkPalette();
    }
}

const ThemePalette& CurrentThemePalette() { return ThemePaletteFor(ActiveThemeId()); }
