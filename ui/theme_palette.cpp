#include "ui/theme_palette.h"

#include <array>
#include <cstddef>

#include "settings/interface_state_appearance.h"
#include "ui/theme.h"

namespace {

// Each slot's colour in the dark, light and neon theme, written RRGGBBAA. The
// feature slots take their colours from the base slots (noted beside them) so
// that every theme keeps each slot's role.
struct SlotColours {
    uint32_t dark;
    uint32_t light;
    uint32_t neon;
};

constexpr SlotColours kSlots[kThemeColourSlotCount] = {
    {0x0A0B0DFF, 0x9DA2A8FF, 0x06070BFF},  // 0 deepest background
    {0x0E1013FF, 0xB4B8BDFF, 0x0A0C12FF},  // 1 window background
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 2 raised surface
    {0x121519FF, 0x9EA3A9FF, 0x1A1F2BFF},  // 3 field background
    {0x1C2025FF, 0x868C93FF, 0x252B3AFF},  // 4 card frame
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 5 faint line, hovered surface
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 6 border
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 7 primary text
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 8 secondary text
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 9 muted text and glyphs
    {0x838990FF, 0x34373BFF, 0x82888FFF},  // 10 disabled text
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 11 accent
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 12 accent fill
    {0x0A0B0DFF, 0xFFFFFFFF, 0x06070BFF},  // 13 text on accent
    {0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},  // 14 accent wash
    {0x8FB0FF24, 0x1F43A829, 0xFF3EA524},  // 15 toggle accent wash
    {0x8FB0FF1A, 0x1F43A824, 0x2DE2E617},  // 16 faint accent wash
    {0xA8AFB7FF, 0x23272CFF, 0xAEB8C8FF},  // 17 icon glyphs
    {0xF2994AFF, 0xB5530FFF, 0xFFB020FF},  // 18 default brush colour
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 19 positive
    {0x1E3A2EFF, 0xA9C9B4FF, 0x2DE2E61F},  // 20 positive wash
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 21 caution
    {0x3A2A18FF, 0xD9B796FF, 0xFF3EA524},  // 22 caution wash
    {0x8B939CFF, 0x3A4047FF, 0x8B939CFF},  // 23 neutral
    {0x1C2025FF, 0xA3A8AEFF, 0x1C2025FF},  // 24 neutral wash
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 25 negative
    {0x000000FF, 0x767676FF, 0x000000FF},  // 26 viewer background
    {0x0A0B0DFF, 0x9DA2A8FF, 0x06070BFF},  // 27 child-region background
    {0x00000000, 0x00000000, 0x00000000},  // 28 border shadow
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 29 field hovered
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 30 field active
    {0x0E1013FF, 0xB4B8BDFF, 0x0A0C12FF},  // 31 title bar
    {0x0E1013FF, 0xB4B8BDFF, 0x0A0C12FF},  // 32 focused title bar
    {0x0A0B0DFF, 0x9DA2A8FF, 0x06070BFF},  // 33 collapsed title bar
    {0x0A0B0D87, 0x9DA2A887, 0x06070B87},  // 34 scrollbar track
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 35 scrollbar thumb
    {0x5A626BFF, 0x5E646BFF, 0x5A626BFF},  // 36 scrollbar thumb hovered
    {0x8B939CFF, 0x3A4047FF, 0x8790A3FF},  // 37 scrollbar thumb dragged
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 38 slider grab
    {0x8FB0FFB3, 0x1F43A8B3, 0x2DE2E6B3},  // 39 docking preview
    {0x0A0B0DFF, 0x9DA2A8FF, 0x06070BFF},  // 40 empty dock space
    {0x00000000, 0x00000000, 0x00000000},  // 41 transparent
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 42 session: slot 25
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 43 session: slot 19
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 44 session: slot 11
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 45 caution across panels: slot 21
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 46 caution across panels: slot 21
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 47 session: slot 2
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 48 session: slot 6
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 49 session: slot 8
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 50 inspector and chat details: slot 9
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 51 inspector and chat details: slot 8
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 52 spare: slot 7
    {0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},  // 53 session: slot 14
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 54 session: slot 11
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 55 inspector and chat details: slot 9
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 56 refused view switch: slot 11
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 57 notice: positive: slot 19
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 58 notice: negative: slot 25
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 59 notice: caution: slot 21
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 60 notice: caution: slot 21
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 61 notice: text: slot 7
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 62 notice: accent: slot 11
    {0x1E3A2EFF, 0xA9C9B4FF, 0x2DE2E61F},  // 63 session: slot 20
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 64 session: slot 19
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 65 spare: slot 8
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 66 spare: slot 9
    {0x5A626BFF, 0x5E646BFF, 0x5A626BFF},  // 67 disabled glyphs, dimmer than disabled text: slot 36
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 68 spare: slot 2
    {0x121519FF, 0x9EA3A9FF, 0x1A1F2BFF},  // 69 spare: slot 3
    {0x1C2025FF, 0x868C93FF, 0x252B3AFF},  // 70 spare: slot 4
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 71 spare: slot 5
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 72 spare: slot 6
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 73 spare: slot 11
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 74 session: slot 25
    {0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},  // 75 spare: slot 14
    {0x8FB0FF1A, 0x1F43A824, 0x2DE2E617},  // 76 spare: slot 16
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 77 spare: slot 19
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 78 spare: slot 21
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 79 spare: slot 25
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 80 spare: slot 7
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 81 spare: slot 8
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 82 spare: slot 9
    {0x838990FF, 0x34373BFF, 0x82888FFF},  // 83 spare: slot 10
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 84 session: slot 21
    {0x3A2A18FF, 0xD9B796FF, 0xFF3EA524},  // 85 session: slot 22
    {0x1C2025FF, 0xA3A8AEFF, 0x1C2025FF},  // 86 session: slot 24
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 87 local person as peers see it: slot 11
    {0xA8AFB7FF, 0x23272CFF, 0xAEB8C8FF},  // 88 icon buttons, vector icons, toggles: slot 17
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 89 icon buttons, vector icons, toggles: slot 7
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 90 icon buttons, vector icons, toggles: slot 2
    {0xECEEF014, 0xA3A8AEFF,
     0xEAF0F714},  // 91 icon buttons, vector icons, toggles: hover, slot 7 at alpha 14 (light: slot 5)
    {0x8FB0FF24, 0x1F43A829, 0xFF3EA524},  // 92 icon buttons, vector icons, toggles: slot 15
    {0x8FB0FF1A, 0x1F43A824, 0x2DE2E617},  // 93 icon buttons, vector icons, toggles: slot 16
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 94 icon buttons, vector icons, toggles: slot 6
    {0x1C2025FF, 0x868C93FF, 0x252B3AFF},  // 95 icon buttons, vector icons, toggles: slot 4
    {0x838990FF, 0x34373BFF, 0x82888FFF},  // 96 icon buttons, vector icons, toggles: slot 10
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 97 icon buttons, vector icons, toggles: slot 9
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 98 icon buttons, vector icons, toggles: slot 2
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 99 icon buttons, vector icons, toggles: slot 29
    {0x3B3B3BFF, 0x23272CFF,
     0x3B3B3BFF},  // 100 icon button surface factor (dark and neon: the buttons' own grey; light: slot 17)
    {0x9D9D9DFF, 0x111316FF,
     0x9D9D9DFF},  // 101 icon button glyph factor (dark and neon: the buttons' own grey; light: slot 7)
    {0x0A0B0DFF, 0xFFFFFFFF, 0x06070BFF},  // 102 icon buttons, vector icons, toggles: slot 13
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 103 icon buttons, vector icons, toggles: slot 8
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 104 icon buttons, vector icons, toggles: slot 5
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 105 icon buttons, vector icons, toggles: slot 25
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 106 icon buttons, vector icons, toggles: slot 19
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 107 spare: slot 2
    {0x121519FF, 0x9EA3A9FF, 0x1A1F2BFF},  // 108 spare: slot 3
    {0x1C2025FF, 0x868C93FF, 0x252B3AFF},  // 109 spare: slot 4
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 110 spare: slot 5
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 111 spare: slot 6
    {0x0A0B0DD9, 0x9DA2A8D9, 0x06070BD9},  // 112 main-loop overlays, start-up: slot 0 at alpha D9
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 113 main-loop overlays, start-up: slot 7
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 114 main-loop overlays, start-up: slot 8
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 115 main-loop overlays, start-up: slot 11
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 116 main-loop overlays, start-up: slot 19
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 117 main-loop overlays, start-up: slot 21
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 118 main-loop overlays, start-up: slot 25
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 119 main-loop overlays, start-up: slot 2
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 120 main-loop overlays, start-up: slot 6
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 121 main-loop overlays, start-up: slot 9
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 122 spare: slot 11
    {0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},  // 123 spare: slot 14
    {0x8FB0FF1A, 0x1F43A824, 0x2DE2E617},  // 124 spare: slot 16
    {0x0E1013FF, 0xB4B8BDFF, 0x0A0C12FF},  // 125 playlist rows, media panel, notes list: slot 1
    {0x0A0B0DFF, 0x9DA2A8FF, 0x06070BFF},  // 126 playlist rows, media panel, notes list: slot 27
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 127 playlist rows, media panel, notes list: slot 5
    {0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},  // 128 playlist rows, media panel, notes list: slot 14
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 129 playlist rows, media panel, notes list: slot 11
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 130 playlist rows, media panel, notes list: slot 7
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 131 playlist rows, media panel, notes list: slot 8
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 132 playlist rows, media panel, notes list: slot 9
    {0x838990FF, 0x34373BFF, 0x82888FFF},  // 133 playlist rows, media panel, notes list: slot 10
    {0x121519FF, 0x9EA3A9FF, 0x1A1F2BFF},  // 134 playlist rows, media panel, notes list: slot 3
    {0x1C2025FF, 0x868C93FF, 0x252B3AFF},  // 135 playlist rows, media panel, notes list: slot 4
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 136 playlist rows, media panel, notes list: slot 6
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 137 playlist rows, media panel, notes list: slot 7
    {0x8FB0FF1A, 0x1F43A824, 0x2DE2E617},  // 138 playlist rows, media panel, notes list: slot 16
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 139 playlist rows, media panel, notes list: slot 19
    {0x1E3A2EFF, 0xA9C9B4FF, 0x2DE2E61F},  // 140 playlist rows, media panel, notes list: slot 20
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 141 playlist rows, media panel, notes list: slot 21
    {0x3A2A18FF, 0xD9B796FF, 0xFF3EA524},  // 142 playlist rows, media panel, notes list: slot 22
    {0x8B939CFF, 0x3A4047FF, 0x8B939CFF},  // 143 playlist rows, media panel, notes list: slot 23
    {0x1C2025FF, 0xA3A8AEFF, 0x1C2025FF},  // 144 playlist rows, media panel, notes list: slot 24
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 145 playlist rows, media panel, notes list: slot 25
    {0xA8AFB7FF, 0x23272CFF, 0xAEB8C8FF},  // 146 playlist rows, media panel, notes list: slot 17
    {0x0A0B0DFF, 0xFFFFFFFF, 0x06070BFF},  // 147 playlist rows, media panel, notes list: slot 13
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 148 playlist rows, media panel, notes list: slot 12
    {0x0A0B0DFF, 0x9DA2A8FF, 0x06070BFF},  // 149 playlist rows, media panel, notes list: slot 0
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 150 playlist rows, media panel, notes list: slot 29
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 151 playlist rows, media panel, notes list: slot 30
    {0x8FB0FF24, 0x1F43A829, 0xFF3EA524},  // 152 playlist rows, media panel, notes list: slot 15
    {0xF2994AFF, 0xB5530FFF, 0xFFB020FF},  // 153 playlist rows, media panel, notes list: slot 18
    {0x000000FF, 0x767676FF, 0x000000FF},  // 154 playlist rows, media panel, notes list: slot 26
    {0x0E1013FF, 0xB4B8BDFF, 0x0A0C12FF},  // 155 playlist rows, media panel, notes list: slot 31
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 156 playlist rows, media panel, notes list: slot 35
    {0x5A626BFF, 0x5E646BFF, 0x5A626BFF},  // 157 playlist rows, media panel, notes list: slot 36
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 158 spare: slot 19
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 159 chat messages: slot 2
    {0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},  // 160 chat messages: slot 14
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 161 chat messages: slot 7
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 162 chat messages: slot 9
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 163 chat messages: slot 11
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 164 spare: slot 21
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 165 spare: slot 25
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 166 spare: slot 7
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 167 spare: slot 8
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 168 spare: slot 9
    {0x838990FF, 0x34373BFF, 0x82888FFF},  // 169 spare: slot 10
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 170 spare: slot 2
    {0x121519FF, 0x9EA3A9FF, 0x1A1F2BFF},  // 171 spare: slot 3
    {0x1C2025FF, 0x868C93FF, 0x252B3AFF},  // 172 spare: slot 4
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 173 spare: slot 5
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 174 spare: slot 6
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 175 spare: slot 11
    {0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},  // 176 spare: slot 14
    {0x8FB0FF1A, 0x1F43A824, 0x2DE2E617},  // 177 spare: slot 16
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 178 spare: slot 19
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 179 spare: slot 21
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 180 spare: slot 25
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 181 spare: slot 7
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 182 spare: slot 8
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 183 spare: slot 9
    {0x838990FF, 0x34373BFF, 0x82888FFF},  // 184 spare: slot 10
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 185 keymap window: slot 21
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 186 spare: slot 2
    {0x121519FF, 0x9EA3A9FF, 0x1A1F2BFF},  // 187 spare: slot 3
    {0x1C2025FF, 0x868C93FF, 0x252B3AFF},  // 188 spare: slot 4
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 189 spare: slot 5
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 190 keymap window: slot 11
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 191 spare: slot 6
    {0xA8AFB7FF, 0x23272CFF, 0xAEB8C8FF},  // 192 toolbar glyphs, inspector, colour panel: slot 17
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 193 toolbar glyphs, inspector, colour panel: slot 7
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 194 toolbar glyphs, inspector, colour panel: slot 11
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 195 toolbar glyphs, inspector, colour panel: slot 9
    {0x838990FF, 0x34373BFF, 0x82888FFF},  // 196 toolbar glyphs, inspector, colour panel: slot 10
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 197 toolbar glyphs, inspector, colour panel: slot 2
    {0x121519FF, 0x9EA3A9FF, 0x1A1F2BFF},  // 198 toolbar glyphs, inspector, colour panel: slot 3
    {0x1C2025FF, 0x868C93FF, 0x252B3AFF},  // 199 toolbar glyphs, inspector, colour panel: slot 4
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 200 toolbar glyphs, inspector, colour panel: slot 5
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 201 toolbar glyphs, inspector, colour panel: slot 6
    {0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},  // 202 toolbar glyphs, inspector, colour panel: slot 14
    {0x8FB0FF24, 0x1F43A829, 0xFF3EA524},  // 203 toolbar glyphs, inspector, colour panel: slot 15
    {0x8FB0FF1A, 0x1F43A824, 0x2DE2E617},  // 204 toolbar glyphs, inspector, colour panel: slot 16
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 205 toolbar glyphs, inspector, colour panel: slot 19
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 206 toolbar glyphs, inspector, colour panel: slot 21
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 207 toolbar glyphs, inspector, colour panel: slot 25
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 208 toolbar glyphs, inspector, colour panel: slot 8
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 209 toolbar glyphs, inspector, colour panel: slot 29
    {0x121519FF, 0x9EA3A9FF, 0x1A1F2BFF},  // 210 frame-rate field, playback toolbar: slot 3
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 211 frame-rate field, playback toolbar: slot 6
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 212 frame-rate field, playback toolbar: slot 7
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 213 frame-rate field, playback toolbar: slot 9
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 214 frame-rate field, playback toolbar: slot 11
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 215 frame-rate field, playback toolbar: slot 21
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 216 frame-rate field, playback toolbar: slot 25
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 217 frame-rate field, playback toolbar: slot 2
    {0xA8AFB7FF, 0x23272CFF, 0xAEB8C8FF},  // 218 frame-rate field, playback toolbar: slot 17
    {0x121519FF, 0x9EA3A9FF, 0x1A1F2BFF},  // 219 timeline, track headers, transport, notes band: slot 3
    {0x0E1013FF, 0xB4B8BDFF, 0x0A0C12FF},  // 220 timeline, track headers, transport, notes band: slot 1
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 221 timeline, track headers, transport, notes band: slot 2
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 222 timeline, track headers, transport, notes band: slot 7
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 223 timeline, track headers, transport, notes band: slot 8
    {0x1C2025FF, 0x868C93FF, 0x252B3AFF},  // 224 timeline, track headers, transport, notes band: slot 4
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 225 timeline, track headers, transport, notes band: slot 9
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 226 timeline, track headers, transport, notes band: slot 5
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 227 timeline, track headers, transport, notes band: slot 6
    {0x838990FF, 0x34373BFF, 0x82888FFF},  // 228 timeline, track headers, transport, notes band: slot 10
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 229 timeline, track headers, transport, notes band: slot 25
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 230 timeline, track headers, transport, notes band: slot 21
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 231 timeline, track headers, transport, notes band: slot 11
    {0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},  // 232 timeline, track headers, transport, notes band: slot 14
    {0x8FB0FF1A, 0x1F43A824, 0x2DE2E617},  // 233 timeline, track headers, transport, notes band: slot 16
    {0xA8AFB7FF, 0x23272CFF, 0xAEB8C8FF},  // 234 timeline, track headers, transport, notes band: slot 17
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 235 timeline, track headers, transport, notes band: slot 19
    {0x8B939CFF, 0x3A4047FF, 0x8B939CFF},  // 236 timeline, track headers, transport, notes band: slot 23
    {0x1C2025FF, 0xA3A8AEFF, 0x1C2025FF},  // 237 timeline, track headers, transport, notes band: slot 24
    {0x0A0B0DFF, 0x9DA2A8FF, 0x06070BFF},  // 238 timeline, track headers, transport, notes band: slot 0
    {0x0A0B0DFF, 0x9DA2A8FF, 0x06070BFF},  // 239 timeline, track headers, transport, notes band: slot 27
    {0xECEEF099, 0x11131699, 0xEAF0F799},  // 240 timeline, track headers, transport, notes band: slot 7 at alpha 99
    {0x8FB0FF59, 0x1F43A859, 0x2DE2E659},  // 241 timeline, track headers, transport, notes band: slot 11 at alpha 59
    {0x7FD6A659, 0x14532F59, 0x2DE2E659},  // 242 timeline, track headers, transport, notes band: slot 19 at alpha 59
    {0xF2B37A59, 0x56290859, 0xFF3EA559},  // 243 timeline, track headers, transport, notes band: slot 21 at alpha 59
    {0xFF4D4D59, 0xB4232359, 0xFF4D4D59},  // 244 timeline, track headers, transport, notes band: slot 25 at alpha 59
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 245 timeline, track headers, transport, notes band: slot 12
    {0x0A0B0DFF, 0xFFFFFFFF, 0x06070BFF},  // 246 timeline, track headers, transport, notes band: slot 13
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 247 timeline, track headers, transport, notes band: slot 29
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 248 timeline, track headers, transport, notes band: slot 30
    {0x1C2025FF, 0x868C93FF, 0x252B3AFF},  // 249 version board: slot 4
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 250 version board: slot 2
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 251 version board: slot 7
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 252 version board: slot 8
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 253 version board: slot 9
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 254 version board: slot 11
    {0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},  // 255 version board: slot 14
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 256 version board: slot 19
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 257 version board: slot 21
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 258 version board: slot 25
    {0x000000FF, 0x767676FF, 0x000000FF},  // 259 contact sheet: slot 26
    {0x1C2025FF, 0x868C93FF, 0x252B3AFF},  // 260 contact sheet: slot 4
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 261 contact sheet: slot 2
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 262 contact sheet: slot 6
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 263 contact sheet: slot 7
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 264 contact sheet: slot 8
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 265 contact sheet: slot 9
    {0x838990FF, 0x34373BFF, 0x82888FFF},  // 266 contact sheet: slot 10
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 267 contact sheet: slot 11
    {0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},  // 268 contact sheet: slot 14
    {0x8FB0FF1A, 0x1F43A824, 0x2DE2E617},  // 269 contact sheet: slot 16
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 270 contact sheet: slot 19
    {0x1E3A2EFF, 0xA9C9B4FF, 0x2DE2E61F},  // 271 contact sheet: slot 20
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 272 contact sheet: current card outline
    {0xF2994AFF, 0xB5530FFF, 0xFFB020FF},  // 273 contact sheet: selected card outline
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 274 contact sheet: card outline
    {0x0A0B0DB3, 0x9DA2A8B3, 0x06070BB3},  // 275 contact sheet: slot 0 at alpha B3
    {0xECEEF0CC, 0x111316CC, 0xEAF0F7CC},  // 276 contact sheet: slot 7 at alpha CC
    {0xF2994AFF, 0xB5530FFF, 0xFFB020FF},  // 277 contact sheet: slot 18
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 278 contact sheet: card label text, waiting dots
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 279 contact sheet: slot 12
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 280 contact sheet: card background
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 281 contact sheet: selected card background
    {0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},  // 282 contact sheet: current card background
    {0x0A0B0DFF, 0x9DA2A8FF, 0x06070BFF},  // 283 contact sheet: card picture area, letterbox
    {0x0A0B0D78, 0x9DA2A878, 0x06070B78},  // 284 contact sheet: dimming over a late or missing picture
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 285 contact sheet: card mark text
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 286 contact sheet: picture outline under a mark
    {0x3A2A18EB, 0xD9B796EB, 0xFF3EA5EB},  // 287 contact sheet: LATE mark
    {0xFF4D4DEB, 0xB42323EB, 0xFF4D4DEB},  // 288 contact sheet: MISSING and UNREADABLE marks
    {0x3A2A18FF, 0xD9B796FF, 0xFF3EA524},  // 289 contact sheet: unreadable hatching
    {0x8FB0FFDC, 0x1F43A8DC, 0x2DE2E6DC},  // 290 contact sheet: scrub position line
    {0x2A3A5CDC, 0xD6E0F8DC, 0x2A3A5CDC},  // 291 contact sheet: grade button with saved settings
    {0x33466EFF, 0xC9D6F5FF, 0x33466EFF},  // 292 contact sheet: grade button with saved settings, hovered
    {0x223050FF, 0xBCCBF0FF, 0x223050FF},  // 293 contact sheet: grade button with saved settings, pressed
    {0x16191DC8, 0xC6C9CDC8, 0x11141DC8},  // 294 contact sheet: grade button
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 295 contact sheet: grade button, hovered
    {0x121519FF, 0x9EA3A9FF, 0x1A1F2BFF},  // 296 contact sheet: grade button, pressed
    {0x2C313778, 0x868C9378, 0x252B3A78},  // 297 contact sheet: grade button outline, hovered
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 298 contact sheet: grade button text
    {0x0E1013FF, 0xB4B8BDFF, 0x0A0C12FF},  // 299 contact sheet: slot 31
    {0x0E1013FF, 0xB4B8BDFF, 0x0A0C12FF},  // 300 contact sheet: slot 32
    {0x0A0B0DFF, 0x9DA2A8FF, 0x06070BFF},  // 301 contact sheet: slot 33
    {0x0A0B0DFF, 0x9DA2A8FF, 0x06070BFF},  // 302 contact sheet: slot 0
    {0x0A0B0DB3, 0x9DA2A8B3,
     0x06070BB3},  // 303 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 0 at alpha B3
    {0xECEEF0FF, 0x111316FF,
     0xEAF0F7FF},  // 304 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 7
    {0xC9CED4FF, 0x23272CFF,
     0xC3CBD8FF},  // 305 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 8
    {0x8FB0FFFF, 0x1F43A8FF,
     0x2DE2E6FF},  // 306 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 11
    {0x7FD6A6FF, 0x14532FFF,
     0x2DE2E6FF},  // 307 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 19
    {0xF2B37AFF, 0x562908FF,
     0xFF3EA5FF},  // 308 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 21
    {0xFF4D4DFF, 0xB42323FF,
     0xFF4D4DFF},  // 309 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 25
    {0x16191DFF, 0xC6C9CDFF,
     0x11141DFF},  // 310 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 2
    {0x2C3137FF, 0x868C93FF,
     0x252B3AFF},  // 311 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 6
    {0x8B939CFF, 0x32383EFF,
     0x8790A3FF},  // 312 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 9
    {0x0A0B0D80, 0x9DA2A880,
     0x06070B80},  // 313 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 0 at alpha 80
    {0x0A0B0DFF, 0xFFFFFFFF,
     0x06070BFF},  // 314 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 13
    {0x8FB0FFFF, 0x1F43A8FF,
     0x2DE2E6FF},  // 315 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 12
    {0x8FB0FF21, 0x1F43A829,
     0x2DE2E61C},  // 316 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 14
    {0xA8AFB7FF, 0x23272CFF,
     0xAEB8C8FF},  // 317 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 17
    {0x838990FF, 0x34373BFF,
     0x82888FFF},  // 318 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 10
    {0x1C2025FF, 0x868C93FF,
     0x252B3AFF},  // 319 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 4
    {0x1C2025FF, 0xA3A8AEFF,
     0x161A24FF},  // 320 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 5
    {0x121519FF, 0x9EA3A9FF,
     0x1A1F2BFF},  // 321 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 3
    {0xF2994AFF, 0xB5530FFF,
     0xFFB020FF},  // 322 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 18
    {0xECEEF0CC, 0x111316CC,
     0xEAF0F7CC},  // 323 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 7 at alpha CC
    {0x8FB0FF80, 0x1F43A880,
     0x2DE2E680},  // 324 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 11 at alpha 80
    {0xFF4D4D80, 0xB4232380,
     0xFF4D4D80},  // 325 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 25 at alpha 80
    {0x7FD6A680, 0x14532F80,
     0x2DE2E680},  // 326 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 19 at alpha 80
    {0xF2B37A80, 0x56290880,
     0xFF3EA580},  // 327 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 21 at alpha 80
    {0x0A0B0DE6, 0x9DA2A8E6,
     0x06070BE6},  // 328 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 0 at alpha E6
    {0x000000FF, 0x767676FF,
     0x000000FF},  // 329 viewer overlays, A/B labels, notices, canvas text, paint slider: slot 26
    {0x0A0B0DB3, 0x9DA2A8B3, 0x06070BB3},  // 330 viewer overlay: slot 0 at alpha B3
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 331 viewer overlay: slot 7
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 332 viewer overlay: slot 8
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 333 viewer overlay: slot 11
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 334 viewer overlay: slot 21
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 335 viewer overlay: slot 25
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 336 viewer overlay: slot 6
    {0xF2994AFF, 0xB5530FFF, 0xFFB020FF},  // 337 default colour of new note items: slot 18
    {0x0E1013FF, 0xB4B8BDFF, 0x0A0C12FF},  // 338 About window: slot 1
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 339 About window: slot 7
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 340 About window: slot 8
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 341 About window: slot 9
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 342 About window: slot 11
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 343 About window: slot 6
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 344 spare: slot 11
    {0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},  // 345 spare: slot 14
    {0x8FB0FF1A, 0x1F43A824, 0x2DE2E617},  // 346 spare: slot 16
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 347 spare: slot 19
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 348 spare: slot 21
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 349 spare: slot 25
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 350 spare: slot 7
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 351 spare: slot 8
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 352 spare: slot 9
    {0x838990FF, 0x34373BFF, 0x82888FFF},  // 353 spare: slot 10
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 354 spare: slot 2
    {0x121519FF, 0x9EA3A9FF, 0x1A1F2BFF},  // 355 spare: slot 3
    {0x0A0B0DFF, 0x9DA2A8FF, 0x06070BFF},  // 356 scopes, technical check, timeline detail: slot 0
    {0x1C2025FF, 0xA3A8AEFF, 0x161A24FF},  // 357 scopes, technical check, timeline detail: slot 5
    {0x2C3137FF, 0x868C93FF, 0x252B3AFF},  // 358 scopes, technical check, timeline detail: slot 6
    {0x8B939CFF, 0x32383EFF, 0x8790A3FF},  // 359 scopes, technical check, timeline detail: slot 9
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 360 scopes, technical check, timeline detail: slot 7
    {0x8FB0FFFF, 0x1F43A8FF, 0x2DE2E6FF},  // 361 scopes, technical check, timeline detail: slot 11
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 362 scopes, technical check, timeline detail: slot 19
    {0xF2B37AFF, 0x562908FF, 0xFF3EA5FF},  // 363 scopes, technical check, timeline detail: slot 21
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 364 scopes, technical check, timeline detail: slot 25
    {0xC9CED4FF, 0x23272CFF, 0xC3CBD8FF},  // 365 scopes, technical check, timeline detail: slot 8
    {0x838990FF, 0x34373BFF, 0x82888FFF},  // 366 scopes, technical check, timeline detail: slot 10
    {0x16191DFF, 0xC6C9CDFF, 0x11141DFF},  // 367 scopes, technical check, timeline detail: slot 2
    {0x1C2025FF, 0x868C93FF, 0x252B3AFF},  // 368 scopes, technical check, timeline detail: slot 4
    {0x8FB0FF21, 0x1F43A829, 0x2DE2E61C},  // 369 scopes, technical check, timeline detail: slot 14
    {0x8FB0FF1A, 0x1F43A824, 0x2DE2E617},  // 370 scopes, technical check, timeline detail: slot 16
    {0x8B939CFF, 0x3A4047FF, 0x8B939CFF},  // 371 scopes, technical check, timeline detail: slot 23
    {0x1C2025FF, 0xA3A8AEFF, 0x1C2025FF},  // 372 scopes, technical check, timeline detail: slot 24
    {0xECEEF059, 0x11131659, 0xEAF0F759},  // 373 scopes, technical check, timeline detail: slot 7 at alpha 59
    {0x7FD6A680, 0x14532F80, 0x2DE2E680},  // 374 scopes, technical check, timeline detail: slot 19 at alpha 80
    {0xF2B37A80, 0x56290880, 0xFF3EA580},  // 375 scopes, technical check, timeline detail: slot 21 at alpha 80
    {0xFF4D4D80, 0xB4232380, 0xFF4D4D80},  // 376 scopes, technical check, timeline detail: slot 25 at alpha 80
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 377 review decisions: fill and outline: slot 25
    {0xFF4D4DFF, 0xB42323FF, 0xFF4D4DFF},  // 378 review decisions: fill and outline: slot 25
    {0x8B939CFF, 0x3A4047FF, 0x8B939CFF},  // 379 review decisions: fill and outline: slot 23
    {0xECEEF0FF, 0x111316FF, 0xEAF0F7FF},  // 380 review decisions: fill and outline: slot 7
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 381 review decisions: fill and outline: slot 19
    {0x7FD6A6FF, 0x14532FFF, 0x2DE2E6FF},  // 382 review decisions: fill and outline: slot 19
    // The contact sheet's decision words: brighter than the review fills so
    // that they read as text on the storyboard's panels.
    {0x22C55EFF, 0x16A34AFF, 0x22C55EFF},  // 383 contact sheet: Approved text
    {0xDC2626FF, 0xDC2626FF, 0xDC2626FF},  // 384 contact sheet: Not Approved text
    {0xFACC15FF, 0xEAB308FF, 0xFACC15FF},  // 385 contact sheet: Pending text

};

enum class Theme { Dark, Light, Neon };

uint32_t WrittenColour(const SlotColours& slot, Theme theme) {
    if (theme == Theme::Light) return slot.light;
    if (theme == Theme::Neon) return slot.neon;
    return slot.dark;
}

// RRGGBBAA as written to the library's packed form (red in the low byte).
uint32_t PackWritten(uint32_t rrggbbaa) {
    const uint32_t r = (rrggbbaa >> 24) & 0xFFu;
    const uint32_t g = (rrggbbaa >> 16) & 0xFFu;
    const uint32_t b = (rrggbbaa >> 8) & 0xFFu;
    const uint32_t a = rrggbbaa & 0xFFu;
    return r | (g << 8) | (b << 16) | (a << 24);
}

float ByteToFloat(uint32_t packed, int shift) { return static_cast<float>((packed >> shift) & 0xFFu) / 255.0f; }

// The tables of one theme, built once and never written again.
struct PaletteTables {
    std::array<uint32_t, kThemeColourSlotCount> packed{};
    std::array<ThemeColour, kThemeColourSlotCount> style{};
    ThemePalette palette;

    explicit PaletteTables(Theme theme) {
        for (std::size_t slot = 0; slot < packed.size(); ++slot) {
            const uint32_t colour = PackWritten(WrittenColour(kSlots[slot], theme));
            packed[slot] = colour;
            style[slot] = ThemeColour{ByteToFloat(colour, 0), ByteToFloat(colour, 8), ByteToFloat(colour, 16),
                                      ByteToFloat(colour, 24)};
        }
        palette = ThemePalette{packed.data(), style.data()};
    }
};

const ThemePalette& PaletteOf(Theme theme) {
    static const PaletteTables dark(Theme::Dark);
    static const PaletteTables light(Theme::Light);
    static const PaletteTables neon(Theme::Neon);
    if (theme == Theme::Light) return light.palette;
    if (theme == Theme::Neon) return neon.palette;
    return dark.palette;
}

}  // namespace

const ThemePalette& ThemePaletteFor(int32_t theme_id) {
    if (theme_id == kThemeLight) return PaletteOf(Theme::Light);
    if (theme_id == kThemeNeon) return PaletteOf(Theme::Neon);
    return PaletteOf(Theme::Dark);
}

const ThemePalette& CurrentThemePalette() { return ThemePaletteFor(ActiveThemeId()); }
