#pragma once
// The playlist row menu (popup "PlaylistContext" of the media panel, and the
// Essential shots list's own popup): its drawing as a pure view, the run that
// builds its model, records it for automation and carries out the choice, and
// the confirmation body it shares with "Delete shots?".
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/item_rect.h"
#include "playlist/delete_rows.h"
#include "playlist/row_menu_model.h"

class PlaylistManager;

// What the user chose in one frame of the menu, with the rectangles drawn.
struct PlaylistRowMenuChoice {
    int32_t action = kRowMenuNone;
    ItemRect compare_as_b;
    ItemRect compare_selection;
    ItemRect delete_notes;
    std::vector<RowMenuEntry> entries;  // every item drawn, in order
};

// Draws the items inside the open popup or menu.
PlaylistRowMenuChoice DrawPlaylistRowMenu(const PlaylistRowMenuModel& model);

// A confirmation modal's result in one frame.
struct ConfirmState {
    bool open = false;
    bool confirmed = false;
    bool answered = false;  // confirmed or cancelled: the question is no longer owed
    ItemRect confirm_button;
    ItemRect cancel_button;
};

// The question wrapped at 26 font sizes, a separator, then the confirm button
// and "Cancel" (140 wide at scale 1; Escape cancels). Either closes the popup.
// Called inside an open modal.
ConfirmState DrawConfirmButtons(const std::string& question, const std::string& confirm_text, float scale);

// A centred, self-sizing modal `title` whose body is DrawConfirmButtons; it
// opens while `owed` (ui/shell/waiting_box.h). All false while it is not open.
ConfirmState DrawConfirmModal(const char* title, bool owed, const std::string& question,
                              const std::string& confirm_text, float scale);

// The "Open folders?" modal, open while `owed`, centred on first show.
ConfirmState DrawOpenFoldersConfirm(bool owed, int32_t folders, float scale);

// Opens each folder in the file manager and logs how many.
void OpenPickedFolders(const std::vector<std::string>& folders,
                       const std::function<void(const std::string&)>& open_folder);

// The folder list waiting for "Open folders?", run by the per-frame modal step.
struct OpenFoldersConfirmFlow {
    std::vector<std::string> pending;  // handed over by the menu, not yet shown
    std::vector<std::string> shown;    // the list the modal asks about, until answered
};
ConfirmState RunOpenFoldersConfirm(OpenFoldersConfirmFlow& flow, float scale,
                                   const std::function<void(const std::string&)>& open_folder);

// What the menu reads and does above itself. Empty members read as nothing
// (no picks, no notes, no labels) and do nothing.
struct PlaylistRowMenuHooks {
    std::function<std::vector<int32_t>()> picked_rows;
    std::function<int32_t(const std::vector<int32_t>& picked)> compare_selection_rows;
    std::function<bool(int32_t row)> row_has_notes;
    // 1 open file or sequence, 2 add media, 3 add folder.
    std::function<void(int32_t kind)> start_playlist_file_dialog;
    std::function<void(const std::string& path)> export_clip;
    std::function<void()> export_playlist;
    std::function<void(int32_t row, const std::string& how)> compare_as_b;
    std::function<void()> compare_selection;
    std::function<void(const std::string& folder)> open_folder;
    std::function<void(const std::vector<std::string>& folders)> ask_open_folders;
    std::function<void(const std::string& text)> set_clipboard;
    std::function<void(const std::string& path)> open_terminal;
    std::function<void(int32_t row)> share_row_decision;
    std::function<void(int32_t row)> delete_notes;
    // The "Delete shots?" confirmation for this many rows (2 or more).
    std::function<void(int32_t count)> request_delete_shots;
    std::function<void()> delete_picked_rows;
    std::function<void()> clear_playlist;
    // The steps subsystem's "Send to step" submenu for the rows acted on.
    std::function<void(const std::vector<int32_t>& rows)> draw_step_submenu;
    DeleteRowsHooks delete_hooks;  // for removing the clicked row
};

// Hooks wired to what the playlist floor and the desktop offer: picks, notes
// test, Delete key label, folders and terminal through the desktop openers,
// the clipboard, deleting picked rows and clearing the playlist. The rest is
// left for the caller.
PlaylistRowMenuHooks PlaylistRowMenuHooksForPlaylist();

// The menu for `row` inside the caller's open popup: builds the model, draws
// it, stores it in `record` stamped with `frame`, and carries out the choice.
// A row outside the playlist draws nothing. A caller that must not change the
// rows while it draws them passes `later`: the choice is left there to run
// once the rows are drawn (empty when nothing was chosen).
PlaylistRowMenuChoice RunPlaylistRowMenu(int32_t row, PlaylistManager& playlist, PlaylistRowMenuHooks& hooks,
                                         PlaylistRowMenuRecord& record, int64_t frame,
                                         std::function<void()>* later = nullptr);

// Carries out a choice (exposed for the Essential shots list's own menu).
void CarryOutPlaylistRowMenuChoice(int32_t action, const PlaylistRowMenuPlan& plan, PlaylistManager& playlist,
                                   PlaylistRowMenuHooks& hooks);
