#pragma once
// The applied theme and its change: the chosen theme (settings) is resolved
// against the system's reading and, when that gives another look than the
// one in use, the style, the palette and the font atlas are switched.
#include <cstdint>
#include <functional>

#include "ui/theme_palette.h"

struct ImGuiContext;

// The applied theme: 1 dark, 2 light, 4 neon; never 3 ("system" is resolved).
// Dark until start-up sets it. Main thread.
int32_t ActiveThemeId();
void SetActiveThemeId(int32_t id);

struct ThemeChangeCounters {
    int64_t changes = 0;         // applied changes
    int64_t atlas_rebuilds = 0;  // changes that rebuilt a font atlas
};
ThemeChangeCounters ThemeChangeCountsSoFar();

// What a theme change offers to the layers above: the contact sheet's default
// paint colour (adopted only while the user has not chosen one), and the
// fonts handed out again (panels, watermark, captions) once the new atlas is built. The viewer's
// paint tools need no offer: a tool without a colour of its own reads style
// colour 18 each frame. A hook left empty is skipped.
struct ThemeChangeHooks {
    std::function<void(const ThemeColour&)> offer_contact_sheet_paint_colour;  // slot 337: new note items
    std::function<void()> hand_out_fonts;
};
void SetThemeChangeHooks(ThemeChangeHooks hooks);

// Start-up, before the first frame, once the interface context exists: the
// interface scale from the settings file (1.0 when none), the chosen theme
// from the settings file, the applied theme resolved from it (the system's
// reading is not known yet, so "system" starts dark), and the first font
// atlas built at that scale and kept in the applied theme's slot.
void SetUpThemeAtStart(ImGuiContext* context);

// Every frame, right after FollowSystemTheme: when the chosen theme, resolved
// with the present system reading, differs from the applied one, applies it
// (paint colours offered, font atlas switched, counters raised, one "[Theme]"
// line logged) and returns true. Otherwise nothing happens.
bool ApplyThemeIfChanged(ImGuiContext* context);

namespace detail {
// Back to the state before start-up (tests): dark applied, counters zero, no hooks.
void ResetThemeForTest();
}  // namespace detail
