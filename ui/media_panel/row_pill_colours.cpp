/*
 * Picks the packed colours of the playlist's row pills. A row's kind or RAM state is first mapped
 * to a colour number, the theme to one of four columns, and the two index a fixed table.
 */
#include "ui/media_panel/row_pill_colours.h"

#include <array>

#include "ui/theme.h"

namespace {

struct Rgb {
    uint8_t r, g, b;
};

// Rows: colour 0..8 (5 green, 6 orange, 7 gray, 8 red); columns: the looks.
constexpr std::array<std::array<Rgb, 4>, 9> kPillColours{{
    {{{242, 242, 242}, {201, 206, 212}, {35, 39, 44}, {195, 203, 216}}},
    {{{153, 153, 153}, {139, 147, 156}, {58, 64, 71}, {135, 144, 163}}},
    {{{140, 140, 140}, {90, 98, 107}, {94, 100, 107}, {90, 98, 107}}},
    {{{217, 217, 217}, {201, 206, 212}, {35, 39, 44}, {195, 203, 216}}},
    {{{128, 128, 128}, {139, 147, 156}, {58, 64, 71}, {139, 147, 156}}},
    {{{77, 204, 102}, {127, 214, 166}, {20, 83, 47}, {45, 226, 230}}},
    {{{230, 153, 26}, {242, 179, 122}, {107, 51, 10}, {255, 62, 165}}},
    {{{140, 140, 140}, {90, 98, 107}, {94, 100, 107}, {90, 98, 107}}},
    {{{217, 64, 64}, {255, 77, 77}, {180, 35, 35}, {255, 77, 77}}},
}};

// An unknown group falls back to column 0, but `colour` is not checked: callers must pass 0 to 8,
// as the mappings here do.
uint32_t PillColour(int32_t colour, int32_t theme_group) {
    const int32_t group = theme_group >= 0 && theme_group < 4 ? theme_group : 0;
    const Rgb c = kPillColours[static_cast<size_t>(colour)][static_cast<size_t>(group)];
    // Red goes in the lowest byte and alpha, fully opaque, in the highest: {77, 204, 102} becomes
    // 0xFF66CC4D.
    return 0xFF000000u | uint32_t{c.b} << 16 | uint32_t{c.g} << 8 | uint32_t{c.r};
}

int32_t PillColourOfKind(int32_t kind) {
    switch (kind) {
        case 0: return 1;
        case 2: return 3;
        case 4:
        case 8: return 5;
        case 5:
        case 9: return 6;
        case 10: return 4;
        default: return 2;
    }
}

}  // namespace

// Themes 1 and 3 share a column, and an unlisted theme gets the first.
int32_t RowPillThemeGroup(int32_t theme_id) {
    switch (theme_id) {
        case 1:
        case 3: return 1;
        case 2: return 2;
        case 4: return 3;
        default: return 0;
    }
}

uint32_t StatusPillColor(bool selected, int32_t kind, int32_t theme_group) {
    // Selection overrides the kind, so selected pills look alike within a theme.
    return PillColour(selected ? 0 : PillColourOfKind(kind), theme_group);
}

uint32_t RowRamStateColor(int32_t code) {
    // Code 2 and unknown codes end up gray.
    const int32_t colour = code == 0 ? 5 : code == 1 ? 6 : code == 3 ? 8 : 7;
    return PillColour(colour, RowPillThemeGroup(ActiveThemeId()));
}
