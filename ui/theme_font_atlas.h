#pragma once
// The two font atlases a theme change moves between. Dark, light and neon use
// the same faces and differ only in colours, so they share the themed atlas;
// the classic look has faces of its own in the classic atlas. Keeping both
// makes going back to classic a swap instead of a rebuild.
#include <cstdint>
#include <functional>

#include "ui/fonts.h"

struct ImFontAtlas;
struct ImGuiContext;

struct FontAtlasSlot {
    ImFontAtlas* atlas = nullptr;  // none until first used
    bool owned = false;            // the slot deletes the atlas on release
    InterfaceFontHandles fonts;    // the interface's handles into this atlas
};

// The process's two slots; each atlas lives for the process once created.
FontAtlasSlot& ClassicFontSlot();
FontAtlasSlot& ThemedFontSlot();

// The slot of an applied theme: classic for 0, themed for any other.
FontAtlasSlot& FontSlotForTheme(int32_t theme_id);

// Stores the current context's atlas and the current font handles in the
// slot. An atlas the context created for itself passes to the slot, so that
// swapping atlases never leaves the context deleting one a slot still holds.
void SaveFontHandles(FontAtlasSlot& slot);
// Makes the slot's handles the current ones.
void RestoreFontHandles(const FontAtlasSlot& slot);

using SaveFontHandlesHook = std::function<void(FontAtlasSlot&)>;
using RestoreFontHandlesHook = std::function<void(const FontAtlasSlot&)>;

enum FontAtlasChange : int {
    kFontAtlasShared = 0,   // same atlas, only colours change
    kFontAtlasKept = 1,     // the slot's atlas, kept as it was, is back in use
    kFontAtlasRebuilt = 2,  // the slot's atlas was (re)built; its texture must be uploaded
};

// Moves the context from the old applied theme's atlas to the new one's:
// shared when both are in the same slot and that atlas is in use; back to
// the classic atlas as it was when one exists; otherwise the new slot's atlas
// is emptied (or created) and the interface and brand faces are loaded into it
// at `font_scale`. In every case the style is reset to the library's dark
// defaults sized for `font_scale`, and the first face of the atlas in use
// becomes the default font.
int SwitchFontAtlas(ImGuiContext* context, int32_t old_theme, int32_t new_theme, FontAtlasSlot& classic,
                    FontAtlasSlot& themed, float font_scale, const SaveFontHandlesHook& save_font_handles,
                    const RestoreFontHandlesHook& restore_font_handles);

// Resets the style as SwitchFontAtlas does and makes the atlas's first face the default.
void ResetStyleForFonts(ImGuiContext* context, float font_scale);
