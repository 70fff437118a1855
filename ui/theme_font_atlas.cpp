/*
 * Keeps one font atlas for the classic look and one for the other themes, and moves the context
 * between them. SwitchFontAtlas leaves the atlas alone, swaps back to the kept classic one, or
 * fills an emptied or new one; each path ends in ResetStyleForFonts. The context gives up
 * ownership before io.Fonts is pointed elsewhere, and the caller's hooks save or restore the font
 * handles.
 */
#include "ui/theme_font_atlas.h"

#include <initializer_list>

#include <imgui.h>
#include <imgui_internal.h>

#include "platform/main_thread.h"
#include "settings/interface_state_appearance.h"
#include "ui/font_fallback.h"
#include "ui/theme_context_scope.h"
#include "ui/theme_style.h"

FontAtlasSlot& ClassicFontSlot() {
    static FontAtlasSlot slot;
    DOVRANE_MAIN_THREAD_STATIC(slot);
    return slot;
}

FontAtlasSlot& ThemedFontSlot() {
    static FontAtlasSlot slot;
    return slot;
}

FontAtlasSlot& FontSlotForTheme(int32_t theme_id) {
    return theme_id == kThemeClassic ? ClassicFontSlot() : ThemedFontSlot();
}

namespace {

// An atlas the context made for itself would be deleted with the context even
// while a slot still holds it: the slot holding it takes it over. (One that no
// slot holds is left until the process ends.)
void HandOverContextAtlas(FontAtlasSlot& classic, FontAtlasSlot& themed) {
    ImGuiContext& context = *ImGui::GetCurrentContext();
    if (!context.FontAtlasOwnedByContext) return;
    for (FontAtlasSlot* slot : {&classic, &themed}) {
        if (slot->atlas == context.IO.Fonts) slot->owned = true;
    }
    // Cleared even when neither slot matched, so the context does not later delete whichever atlas
    // io.Fonts points to by then.
    context.FontAtlasOwnedByContext = false;
}

}  // namespace

void SaveFontHandles(FontAtlasSlot& slot) {
    ImGuiContext& context = *ImGui::GetCurrentContext();
    // Ownership is reset only for a different atlas. A slot saving the one it already holds, as
    // after a rebuild in SwitchFontAtlas, keeps its flag.
    if (slot.atlas != context.IO.Fonts) {
        slot.atlas = context.IO.Fonts;
        slot.owned = false;
    }
    if (context.FontAtlasOwnedByContext) {
        context.FontAtlasOwnedByContext = false;
        slot.owned = true;
    }
    slot.fonts = CurrentInterfaceFonts();
}

void RestoreFontHandles(const FontAtlasSlot& slot) { CurrentInterfaceFonts() = slot.fonts; }

void ResetStyleForFonts(ImGuiContext* context, float font_scale) {
    const ImGuiContextScope scope(context);
    // Starting from a fresh style keeps sizes set for an earlier scale from carrying over.
    ImGui::GetStyle() = ImGuiStyle();
    ImGui::StyleColorsDark();
    ApplyUiStyleMetrics(font_scale);
    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    // The previous default may belong to the other atlas or to a face freed by Clear, so it is set
    // anew each time.
    ImGui::GetIO().FontDefault = atlas->Fonts.empty() ? nullptr : atlas->Fonts[0];
}

int SwitchFontAtlas(ImGuiContext* context, int32_t old_theme, int32_t new_theme, FontAtlasSlot& classic,
                    FontAtlasSlot& themed, float font_scale, const SaveFontHandlesHook& save_font_handles,
                    const RestoreFontHandlesHook& restore_font_handles) {
    const ImGuiContextScope scope(context);
    ImGuiIO& io = ImGui::GetIO();
    const bool to_classic = new_theme == kThemeClassic;
    FontAtlasSlot& slot = to_classic ? classic : themed;

    int change = kFontAtlasRebuilt;
    // Dark to light compares false with false and shares the atlas if it is in use; an empty slot
    // falls through to the build.
    if ((old_theme == kThemeClassic) == to_classic && slot.atlas == io.Fonts) {
        change = kFontAtlasShared;
    } else if (to_classic && classic.atlas != nullptr) {
        HandOverContextAtlas(classic, themed);
        io.Fonts = classic.atlas;
        if (restore_font_handles) restore_font_handles(classic);
        change = kFontAtlasKept;
    } else {
        // Leaving classic comes here even when the themed atlas exists: it is emptied and loaded
        // again.
        HandOverContextAtlas(classic, themed);
        if (slot.atlas != nullptr) {
            // Destroys the old faces, so font pointers held elsewhere are dead until fonts are
            // handed out again.
            slot.atlas->Clear();
        } else {
            slot.atlas = IM_NEW(ImFontAtlas)();
            slot.owned = true;
        }
        // BuildInterfaceAtlas is given io.Fonts, so it must point to the slot's atlas by then.
        io.Fonts = slot.atlas;
        LoadInterfaceFonts(nullptr, font_scale);
        LoadBrandFonts(nullptr, font_scale);
        BuildInterfaceAtlas(io.Fonts);
        if (save_font_handles) save_font_handles(slot);
    }
    ResetStyleForFonts(nullptr, font_scale);
    return change;
}
