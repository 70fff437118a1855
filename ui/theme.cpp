/*
 * Holds the applied theme id and moves the interface to another theme when the choice and the
 * system's reading resolve differently. SetUpThemeAtStart sets the scale, resolves the theme and
 * fills the first font slot; ApplyThemeIfChanged later compares, switches and reports. The id,
 * counters and hooks are process-wide and unlocked, so they belong to the main thread.
 */
#include "ui/theme.h"

#include <string>
#include <utility>

#include <imgui.h>

#include "foundation/debug_log.h"
#include "platform/main_thread.h"
#include "settings/early_dpi_scale.h"
#include "settings/interface_state_appearance.h"
#include "ui/font_fallback.h"
#include "ui/fonts.h"
#include "ui/theme_context_scope.h"
#include "ui/theme_follow_system.h"
#include "ui/theme_font_atlas.h"
#include "ui/theme_style.h"

namespace {

int32_t g_active_theme = kThemeDark;
ThemeChangeCounters g_counters;

ThemeChangeHooks& Hooks() {
    static ThemeChangeHooks hooks;
    DOVRANE_MAIN_THREAD_STATIC(hooks);
    return hooks;
}

const char* AtlasChangeWords(int change) {
    if (change == kFontAtlasShared) return "shared (colors only)";
    if (change == kFontAtlasKept) return "kept as it was";
    return "rebuilt";
}

}  // namespace

int32_t ActiveThemeId() { return g_active_theme; }
void SetActiveThemeId(int32_t id) { g_active_theme = id; }

ThemeChangeCounters ThemeChangeCountsSoFar() { return g_counters; }

void SetThemeChangeHooks(ThemeChangeHooks hooks) { Hooks() = std::move(hooks); }

void SetUpThemeAtStart(ImGuiContext* context) {
    const ImGuiContextScope scope(context);
    const float early_scale = ReadEarlyDpiScale();
    const float scale = early_scale > 0.0f ? early_scale : UiScale();
    SetUiScale(scale);
    SetFontBuildScale(scale);

    SetThemeIfOffered(ReadEarlyAppearance());
    SetActiveThemeId(ResolveThemeChoice(ChosenThemeId(), SystemThemeReading()));

    LoadInterfaceFonts(nullptr, scale);
    LoadBrandFonts(nullptr, scale);
    BuildInterfaceAtlas(ImGui::GetIO().Fonts);
    // The id must already be applied, as it picks the slot. Recording the atlas here lets a later
    // SwitchFontAtlas recognise it as the one in use.
    SaveFontHandles(FontSlotForTheme(ActiveThemeId()));
    ResetStyleForFonts(nullptr, scale);
}

bool ApplyThemeIfChanged(ImGuiContext* context) {
    const int32_t wanted = ResolveThemeChoice(ChosenThemeId(), SystemThemeReading());
    const int32_t old_theme = ActiveThemeId();
    // Resolved ids are compared, so going from dark to "system" on a dark desktop does no work.
    if (wanted == old_theme) return false;
    // Must come before CurrentThemePalette, which looks up the active id; otherwise the old
    // theme's colour would be offered.
    SetActiveThemeId(wanted);

    const ThemePalette& palette = CurrentThemePalette();
    if (Hooks().offer_contact_sheet_paint_colour) {
        Hooks().offer_contact_sheet_paint_colour(palette.style[kThemeContactSheetPaintColour]);
    }

    // Stays in force to the end of the function, because the log line also reads this context's
    // font list.
    const ImGuiContextScope scope(context);
    const int change = SwitchFontAtlas(nullptr, old_theme, wanted, ClassicFontSlot(), ThemedFontSlot(),
                                       FontBuildScale(), SaveFontHandles, RestoreFontHandles);
    if (Hooks().hand_out_fonts) Hooks().hand_out_fonts();
    // A dark to light change on the shared atlas raises only `changes`; a rebuild raises both
    // counters.
    if (change == kFontAtlasRebuilt) ++g_counters.atlas_rebuilds;
    ++g_counters.changes;

    WriteInfoLog(std::string("[Theme] ") + AppearanceWord(old_theme) + " -> " + AppearanceWord(wanted) +
                 ": style rebuilt, font atlas " + AtlasChangeWords(change) + " (" +
                 std::to_string(ImGui::GetIO().Fonts->Fonts.Size) + " faces, change " +
                 std::to_string(g_counters.changes) + ")");
    return true;
}

namespace detail {
// Leaves the font slots and the chosen theme in the settings as they are.
void ResetThemeForTest() {
    g_active_theme = kThemeDark;
    g_counters = {};
    Hooks() = {};
}
}  // namespace detail
