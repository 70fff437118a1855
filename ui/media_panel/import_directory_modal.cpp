/*
 * Lists the found media with a check box each and carries out the import or the cancel. The ticks
 * live in the caller's ImportDirectoryState, while ImportDirectoryModalState keeps the replace
 * choice and layout figures between frames. A call requests the popup, takes a new request, draws
 * the rows in a child window and then the footer, whose measured height goes into sizing the list
 * on the next frame. Import and cancel both end in Close, which hands the state to
 * CloseImportDirectory.
 */
#include "ui/media_panel/import_directory_modal.h"

#include <cfloat>

#include <GL/gl.h>
#include <imgui.h>

#include "foundation/paths.h"
#include "playlist/playlist_manager.h"
#include "ui/shell/waiting_box.h"
#include "ui/theme_palette.h"
#include "ui/toolkit/escape_closes_menus.h"
#include "ui/toolkit/gl_texture_id.h"

namespace {

constexpr const char* kImportTitle = "Import Directory";
constexpr float kThumbWidth = 48.0f;
constexpr float kThumbHeight = 27.0f;
constexpr float kLineOffset = 4.0f;  // check box and texts sit this far below the thumbnail's top

// Palette slots of the modal.
constexpr int kPlaceholderFill = 155;
constexpr int kPlaceholderText = 156;
constexpr int kVideoLabel = 157;
constexpr int kSequenceLabel = 158;
constexpr int kWarningText = 46;

ImVec4 StyleColour(int slot) {
    const ThemeColour& c = CurrentThemePalette().style[slot];
    return ImVec4(c.r, c.g, c.b, c.a);
}

// Describes the item submitted last, so call it right after the button, before any other item.
ImportButtonRect LastItemRect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return ImportButtonRect{min.x, min.y, max.x, max.y, true};
}

// The GL context that holds the texture must be current.
void DeleteGlTexture(uint32_t texture) {
    const GLuint name = texture;
    glDeleteTextures(1, &name);
}

ImportTextureDeleter Deleter(const ImportDirectoryModalHooks& hooks) {
    return hooks.delete_texture ? hooks.delete_texture : ImportTextureDeleter(DeleteGlTexture);
}

// clear_playlist and load_row are passed on as they are, possibly empty. DrawFooter calls
// row_count without testing it and relies on the fallback given here.
ImportDirectoryActions Actions(const ImportDirectoryModalHooks& hooks) {
    ImportDirectoryActions actions;
    actions.clear_playlist = hooks.clear_playlist;
    actions.load_row = hooks.load_row;
    actions.add_media =
        hooks.add_media ? hooks.add_media : [](const std::string& path) { Playlist().AddMedia(path, true); };
    actions.row_count = hooks.row_count ? hooks.row_count : [] { return Playlist().size(); };
    return actions;
}

void DrawThumbnail(uint32_t texture) {
    if (texture != 0) {
        ImGui::Image(GlTextureId(texture), ImVec2(kThumbWidth, kThumbHeight), ImVec2(0.0f, 0.0f), ImVec2(1.0f, 1.0f));
        return;
    }
    // Reserves the same 48 by 27 as the image, so the row does not shift once a texture is there.
    // The fill and dots go through the draw list, which takes no layout space.
    ImGui::Dummy(ImVec2(kThumbWidth, kThumbHeight));
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const ThemePalette& palette = CurrentThemePalette();
    draw->AddRectFilled(min, max, palette.packed[kPlaceholderFill], 3.0f);
    draw->AddText(ImVec2(min.x + 16.0f, min.y + 6.0f), palette.packed[kPlaceholderText], "...");
}

void DrawEntry(ImportDirectoryState& state, size_t i) {
    // Every row's check box has the label "##check"; the pushed index keeps their ids apart.
    ImGui::PushID(static_cast<int>(i));
    const float y = ImGui::GetCursorPosY();
    ImGui::SetCursorPosY(y + kLineOffset);
    bool ticked = state.selected[i];
    if (ImGui::Checkbox("##check", &ticked)) state.selected[i] = ticked;

    ImGui::SameLine();
    ImGui::SetCursorPosY(y);
    // A texture list shorter than the paths is fine: a missing entry draws the placeholder, as
    // texture 0 does.
    DrawThumbnail(i < state.textures.size() ? state.textures[i] : 0);

    const std::string& path = state.paths[i];
    ImGui::SameLine();
    ImGui::SetCursorPosY(y + kLineOffset);
    const bool video = IsImportVideoPath(path);
    ImGui::TextColored(StyleColour(video ? kVideoLabel : kSequenceLabel), "%s", ImportKindLabel(path));

    ImGui::SameLine();
    ImGui::SetCursorPosY(y + kLineOffset);
    ImGui::TextUnformatted(FileNameAfterSeparator(path, true).c_str());
    if (ImGui::IsItemHovered()) ImGui::SetTooltip("%s", path.c_str());

    // The next row starts at a fixed 27 + 4 = 31 pixels below this one, whatever the height of the
    // text or check box.
    ImGui::SetCursorPosY(y + kThumbHeight + kLineOffset);
    ImGui::PopID();
}

// Must run while the popup is being drawn, since CloseCurrentPopup acts on the popup in progress.
// Setting closed tells DrawFooter that the state has already been handed over.
void Close(ImportDirectoryState& state, const ImportDirectoryModalHooks& hooks, ImportDirectoryModalOutput& out) {
    ImGui::CloseCurrentPopup();
    CloseImportDirectory(state, Deleter(hooks));
    out.closed = true;
}

void DrawFooter(ImportDirectoryState& state, ImportDirectoryModalState& modal, const ImportDirectoryModalHooks& hooks,
                ImportDirectoryModalOutput& out) {
    if (ImGui::Button("Select All", ImVec2(100.0f, 0.0f))) SetAllImportSelected(state, true);
    out.select_all_button = LastItemRect();
    ImGui::SameLine();
    if (ImGui::Button("Deselect All", ImVec2(100.0f, 0.0f))) SetAllImportSelected(state, false);
    out.deselect_all_button = LastItemRect();

    ImGui::Separator();
    ImGui::Checkbox("Replace current Playlist", &modal.replace_playlist);
    const ImportDirectoryActions actions = Actions(hooks);
    const uint64_t rows = actions.row_count();
    if (modal.replace_playlist && rows > 0) {
        ImGui::SameLine();
        ImGui::TextColored(StyleColour(kWarningText), "(Warning: will clear %d items)", static_cast<int>(rows));
        out.warning_shown = true;
    }
    ImGui::Separator();

    // Read after the two selection buttons have acted, so "Deselect All" disables the import in
    // the same frame. A disabled button returns false, so no further check for an empty selection
    // follows.
    out.import_enabled = AnyImportSelected(state);
    ImGui::BeginDisabled(!out.import_enabled);
    const bool import = ImGui::Button("Import Selected", ImVec2(150.0f, 0.0f));
    out.import_button = LastItemRect();
    ImGui::EndDisabled();
    if (import) {
        // The import reads the ticked entries from state, so it has to come before Close.
        out.loaded_row = ImportSelectedMedia(state, modal.replace_playlist, actions);
        Close(state, hooks, out);
    }
    ImGui::SameLine();
    // Escape is the keyboard's Cancel, as in the player's other dialogs.
    const bool cancel = ImGui::Button("Cancel", ImVec2(120.0f, 0.0f)) || EscapeClosesFocusedWindow();
    out.cancel_button = LastItemRect();
    // An import and an Escape can fall in the same frame; the test keeps Close from running twice.
    if (cancel && !out.closed) Close(state, hooks, out);
}

}  // namespace

ImportDirectoryModalOutput DrawImportDirectoryModal(ImportDirectoryState& state, ImportDirectoryModalState& modal,
                                                    const ImportDirectoryModalHooks& hooks) {
    ImportDirectoryModalOutput out;
    // The list waits for the user's pick: a box that took its place gives it
    // back. A new drop's request is taken once the list is up.
    const bool opened = OpenBoxWhileWaiting(kImportTitle, state.open_request || !state.paths.empty());
    // The request stays pending until the popup is up. Taking it presets the replace box once:
    // ticked for an empty playlist, unticked when it has rows. Later frames leave the user's own
    // choice alone.
    if (state.open_request && (opened || ImGui::IsPopupOpen(kImportTitle))) {
        modal.replace_playlist = Actions(hooks).row_count() == 0;
        state.open_request = false;
    }
    const ImGuiViewport* viewport = ImGui::GetMainViewport();
    ImGui::SetNextWindowPos(viewport->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // The zero height lets ImGui fit the height to the content when the box appears; the width
    // starts at 700 and can be dragged down to 400.
    ImGui::SetNextWindowSize(ImVec2(700.0f, 0.0f), ImGuiCond_Appearing);
    ImGui::SetNextWindowSizeConstraints(ImVec2(400.0f, 0.0f), ImVec2(FLT_MAX, FLT_MAX));
    if (!ImGui::BeginPopupModal(kImportTitle)) return out;
    out.drawn = true;
    const int32_t frame = ImGui::GetFrameCount();
    if (ImGui::IsWindowAppearing()) modal.appeared_frame = frame;

    ImGui::TextUnformatted("Select the media files you want to import:");
    ImGui::Separator();
    // The footer is drawn after the list, so its height here is the one measured on an earlier
    // frame; the frame of appearance is passed along with it.
    out.list_height =
        ImportListHeight(frame, modal.appeared_frame, modal.footer_height, ImGui::GetContentRegionAvail().y);
    ImGui::BeginChild("##import_list", ImVec2(0.0f, out.list_height), true, ImGuiWindowFlags_HorizontalScrollbar);
    // DrawEntry indexes paths and selected without checking, so the loop stops at the shorter of
    // the two.
    for (size_t i = 0; i < state.paths.size() && i < state.selected.size(); ++i) DrawEntry(state, i);
    ImGui::EndChild();
    const float list_end = ImGui::GetCursorPosY();

    DrawFooter(state, modal, hooks, out);
    // Measured from the end of the list to the cursor below the buttons, so it includes the
    // separators and the spacing between them.
    modal.footer_height = ImGui::GetCursorPosY() - list_end;
    ImGui::EndPopup();
    return out;
}
