/*
 * Runs the playlist row's context menu: it gathers inputs through hooks, plans the menu, draws it,
 * records what was drawn, and then carries out the chosen action. Drawing and acting are separate
 * steps joined by the plan, so the action can run at once or be handed back to the caller for
 * later. The same plan supplies the labels and the rows acted on, which keeps the two in
 * agreement. The confirmation boxes are also drawn here; the one for opening many folders keeps
 * its list across frames until the user answers.
 */
#include "ui/media_panel/playlist_row_menu.h"

#include <algorithm>
#include <utility>

#include <imgui.h>

#include "foundation/debug_log.h"
#include "foundation/key_binding.h"
#include "foundation/shell_openers.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playlist/clear_rows.h"
#include "playlist/delete_rows.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_picks.h"
#include "ui/keyboard_layout.h"
#include "ui/shortcut_label.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/not_built.h"
#include "ui/shell/waiting_box.h"

namespace {

constexpr int32_t kCommandPreviousVersionOnB = 75;
constexpr int32_t kCommandNextVersionOnB = 76;
constexpr float kConfirmButtonWidth = 140.0f;
// Wrap width as a multiple of the font size, so it follows the text: a 13 pixel font wraps at 338
// pixels.
constexpr float kQuestionWrapFontSizes = 26.0f;

constexpr const char* kExportOneClipTip =
    "The export takes one clip or the whole playlist: right-click one shot, or use Export Whole Playlist...";
constexpr const char* kCompareNeedsPicksTip = "Pick two rows or more first: a click, then Ctrl+Click or Shift+Click";

// Reads ImGui's last item, so it must be called directly after the widget it is meant to measure.
ItemRect MenuLastRect() {
    const ImVec2 min = ImGui::GetItemRectMin();
    const ImVec2 max = ImGui::GetItemRectMax();
    return ItemRect{min.x, min.y, max.x, max.y, true};
}

// Draws the menu's items in order, recording each.
class MenuDrawer {
public:
    // Keeps references to both arguments, so they must outlive the drawer.
    MenuDrawer(PlaylistRowMenuChoice& choice, const std::vector<int32_t>& not_built)
        : choice_(choice), not_built_(not_built) {}

    // An action listed in `not_built` is drawn disabled whatever `enabled` says, with a tooltip
    // giving the reason. A disabled entry cannot be chosen, so `choice_.action` changes only for
    // an entry that is enabled and built.
    bool Item(const std::string& label, int32_t action, bool enabled = true, const char* shortcut = nullptr) {
        const bool built = std::find(not_built_.begin(), not_built_.end(), action) == not_built_.end();
        const bool chosen = ImGui::MenuItem(label.c_str(), shortcut, false, enabled && built);
        choice_.entries.push_back({label, MenuLastRect(), shortcut ? shortcut : ""});
        if (!built) Tooltip(kNotInThisBuildYet);
        if (chosen) choice_.action = action;
        return chosen;
    }
    bool Built(int32_t action) const {
        return std::find(not_built_.begin(), not_built_.end(), action) == not_built_.end();
    }
    void Tooltip(const std::string& text) {
        // Without AllowWhenDisabled a greyed entry would not count as hovered, and its explanation
        // would not appear.
        if (!text.empty() && ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) {
            ImGui::SetTooltip("%s", text.c_str());
        }
    }

private:
    PlaylistRowMenuChoice& choice_;
    const std::vector<int32_t>& not_built_;
};

// Calling an empty std::function throws, so an unset hook is skipped here.
void Call(const std::function<void()>& step) {
    if (step) step();
}

}  // namespace

PlaylistRowMenuChoice DrawPlaylistRowMenu(const PlaylistRowMenuModel& model) {
    PlaylistRowMenuChoice choice;
    MenuDrawer menu(choice, model.actions_not_built);
    const PlaylistRowMenuTexts& labels = model.labels;

    menu.Item("Open File or Sequence...", kRowMenuOpenFile);
    menu.Item("Add Videos / Image Sequences...", kRowMenuAddMedia);
    menu.Item("Add Folder...", kRowMenuAddFolder);
    ImGui::Separator();
    // Exporting a clip needs media and at most one target row; with two or more the entry is
    // greyed and the tooltip below points to the alternatives.
    menu.Item(labels.export_label, kRowMenuExportClip, model.row_has_media && model.target_rows <= 1);
    if (model.target_rows >= 2) menu.Tooltip(kExportOneClipTip);
    menu.Item("Export Whole Playlist...", kRowMenuExportPlaylist);
    ImGui::Separator();
    menu.Item("Compare as B", kRowMenuCompareAsB, model.row_has_media);
    // entries.back() is the entry just drawn, so this must come before the next Item call. The
    // same holds for the other two rectangles kept below.
    choice.compare_as_b = choice.entries.back().rect;
    // The shortcut column carries the count text here, and stays empty when no comparison is
    // possible.
    menu.Item("Compare Selection", kRowMenuCompareSelection, model.compare_selection_possible,
              model.compare_selection_possible ? model.compare_selection_count_text.c_str() : nullptr);
    choice.compare_selection = choice.entries.back().rect;
    // When the action is not built, Item has already set a tooltip for this entry, so a second one
    // is held back.
    if (menu.Built(kRowMenuCompareSelection))
        menu.Tooltip(model.compare_selection_possible ? model.compare_selection_tooltip : kCompareNeedsPicksTip);
    ImGui::Separator();
    // Uses the same limit as the code that opens the folders, so the "..." appears exactly when
    // the choice leads to the question instead of opening them directly.
    const bool ask_first = model.folders > kOpenFoldersWithoutAsking;
    menu.Item(labels.folders_label + (ask_first ? "..." : ""), kRowMenuOpenFolders, model.folders >= 1);
    menu.Item(labels.paths_label, kRowMenuCopyPaths, model.paths >= 1);
    menu.Item("Open Terminal Here", kRowMenuOpenTerminal);
    ImGui::Separator();
    menu.Item(labels.approved_label, kRowMenuSetApproved);
    menu.Item(labels.pending_label, kRowMenuSetPending);
    menu.Item(labels.not_approved_label, kRowMenuSetNotApproved);
    ImGui::Separator();
    const bool several = model.target_rows >= 2;
    // One target row gives the action that removes the clicked row directly. Two or more give the
    // action that requests a confirmation, hence the "...".
    menu.Item(labels.delete_label + (several ? "..." : ""), several ? kRowMenuDeletePicked : kRowMenuDeleteRow, true,
              model.delete_key_label.empty() ? nullptr : model.delete_key_label.c_str());
    menu.Item("Delete notes of this clip...", kRowMenuDeleteNotes, model.row_has_notes);
    choice.delete_notes = choice.entries.back().rect;
    menu.Item("Clear Playlist", kRowMenuClearPlaylist);
    return choice;
}

// Must run inside an open popup, because an answer closes the current one. `confirmed` and
// `answered` are set in the frame of the answer, so the caller has to act on them in that frame.
ConfirmState DrawConfirmButtons(const std::string& question, const std::string& confirm_text, float scale) {
    ConfirmState state;
    state.open = true;
    ImGui::PushTextWrapPos(ImGui::GetCursorPosX() + ImGui::GetFontSize() * kQuestionWrapFontSizes);
    ImGui::TextUnformatted(question.c_str());
    ImGui::PopTextWrapPos();
    ImGui::Separator();
    const ImVec2 size(ScaledPx(kConfirmButtonWidth, scale), 0.0f);
    state.confirmed = ImGui::Button(confirm_text.c_str(), size);
    state.confirm_button = MenuLastRect();
    ImGui::SameLine();
    bool cancelled = ImGui::Button("Cancel", size);
    state.cancel_button = MenuLastRect();
    // Escape counts as pressing Cancel: the box is answered but not confirmed.
    cancelled = cancelled || ImGui::IsKeyPressed(ImGui::GetKeyIndex(ImGuiKey_Escape));
    state.answered = state.confirmed || cancelled;
    if (state.answered) ImGui::CloseCurrentPopup();
    return state;
}

ConfirmState DrawConfirmModal(const char* title, bool owed, const std::string& question,
                              const std::string& confirm_text, float scale) {
    OpenBoxWhileWaiting(title, owed);
    // Centred only as the box appears, so it can be moved afterwards.
    ImGui::SetNextWindowPos(ImGui::GetMainViewport()->GetCenter(), ImGuiCond_Appearing, ImVec2(0.5f, 0.5f));
    // While the box is closed the default state is returned. EndPopup may be called only after a
    // successful begin, so this return must stay ahead of it.
    if (!ImGui::BeginPopupModal(title, nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return {};
    const ConfirmState state = DrawConfirmButtons(question, confirm_text, scale);
    ImGui::EndPopup();
    return state;
}

ConfirmState DrawOpenFoldersConfirm(bool owed, int32_t folders, float scale) {
    return DrawConfirmModal("Open folders?", owed, OpenFoldersQuestion(folders), OpenFoldersButtonText(folders), scale);
}

void OpenPickedFolders(const std::vector<std::string>& folders,
                       const std::function<void(const std::string&)>& open_folder) {
    for (const std::string& folder : folders) {
        if (open_folder) open_folder(folder);
    }
    WriteInfoLog("[Playlist] opened " + std::to_string(folders.size()) + " folder(s) of the shots picked");
}

// Call once per frame. A new `pending` list replaces the one shown, and exchange leaves `pending`
// empty so it is taken over once. `shown` then keeps the box owed until an answer clears it; the
// folders are opened before that, while the list still exists.
ConfirmState RunOpenFoldersConfirm(OpenFoldersConfirmFlow& flow, float scale,
                                   const std::function<void(const std::string&)>& open_folder) {
    if (!flow.pending.empty()) flow.shown = std::exchange(flow.pending, {});
    const ConfirmState state =
        DrawOpenFoldersConfirm(!flow.shown.empty(), static_cast<int32_t>(flow.shown.size()), scale);
    if (state.confirmed) OpenPickedFolders(flow.shown, open_folder);
    if (state.answered) flow.shown.clear();
    return state;
}

// Fills the hooks that need just the playlist, the shell or the clipboard. Those left empty, such
// as the file dialogs, export and comparison, are for the caller to set; until then their entries
// are drawn as not built.
PlaylistRowMenuHooks PlaylistRowMenuHooksForPlaylist() {
    PlaylistRowMenuHooks hooks;
    hooks.picked_rows = [] { return SnapshotPlaylistPicks().rows; };
    hooks.row_has_notes = [](int32_t row) { return RowNotesAtRiskCount(Playlist(), row) > 0; };
    hooks.open_folder = [](const std::string& folder) { OpenExplorerAt(folder); };
    hooks.set_clipboard = [](const std::string& text) { ImGui::SetClipboardText(text.c_str()); };
    // The terminal starts from an argument vector in that folder; no shell reads the path.
    hooks.open_terminal = [](const std::string& path) { OpenTerminalAt(path); };
    hooks.delete_picked_rows = [] { DeletePickedRows(); };
    hooks.clear_playlist = [] { ClearPlaylistAndCaches(); };
    // Fetched once, when this struct is made, whereas the lambdas above look up their data at each
    // call.
    hooks.delete_hooks = CurrentDeleteRowsHooks();
    return hooks;
}

namespace {

// The entries whose hook nobody filled: the file dialogs, the export, track B,
// the terminal, the notes. The entries the playlist carries out itself
// (decisions, deleting, copying paths) are always built.
std::vector<int32_t> RowMenuActionsNotBuilt(const PlaylistRowMenuHooks& hooks) {
    std::vector<int32_t> actions;
    const auto need = [&actions](bool filled, std::initializer_list<int32_t> of) {
        if (!filled) actions.insert(actions.end(), of);
    };
    // std::function converts to bool only explicitly, so passing it as a bool argument needs the
    // cast.
    need(static_cast<bool>(hooks.start_playlist_file_dialog), {kRowMenuOpenFile, kRowMenuAddMedia, kRowMenuAddFolder});
    need(static_cast<bool>(hooks.export_clip), {kRowMenuExportClip});
    need(static_cast<bool>(hooks.export_playlist), {kRowMenuExportPlaylist});
    need(static_cast<bool>(hooks.compare_as_b), {kRowMenuCompareAsB});
    need(static_cast<bool>(hooks.compare_selection), {kRowMenuCompareSelection});
    need(static_cast<bool>(hooks.open_folder), {kRowMenuOpenFolders});
    // Copying paths goes through a hook as well, so this entry is greyed when `set_clipboard` is
    // empty.
    need(static_cast<bool>(hooks.set_clipboard), {kRowMenuCopyPaths});
    need(static_cast<bool>(hooks.open_terminal), {kRowMenuOpenTerminal});
    need(static_cast<bool>(hooks.delete_notes), {kRowMenuDeleteNotes});
    need(static_cast<bool>(hooks.clear_playlist), {kRowMenuClearPlaylist});
    return actions;
}

// Keeps the choice together with the plan it was made from, so the action applies to the rows the
// menu described.
struct RowMenuFrame {
    PlaylistRowMenuChoice choice;
    PlaylistRowMenuPlan plan;
};

// Builds the menu's model, draws it and records it; nothing is carried out.
RowMenuFrame DrawAndRecordRowMenu(int32_t row, PlaylistManager& playlist, PlaylistRowMenuHooks& hooks,
                                  PlaylistRowMenuRecord& record, int64_t frame) {
    PlaylistRowMenuInputs inputs;
    inputs.row = row;
    inputs.row_paths = CopyRowPaths(playlist);
    // A row outside the playlist draws nothing and leaves `record` as it was, so `record.frame`
    // tells whether the record belongs to this frame.
    if (row < 0 || row >= static_cast<int32_t>(inputs.row_paths.size())) return {};
    if (hooks.picked_rows) inputs.picked_rows = hooks.picked_rows();
    // Derived from the picks, so it has to follow the line that fetches them.
    if (hooks.compare_selection_rows) inputs.compare_selection_rows = hooks.compare_selection_rows(inputs.picked_rows);
    inputs.row_has_notes = hooks.row_has_notes && hooks.row_has_notes(row);
    inputs.previous_version_on_b_label = ShortcutLabelForCommand(kCommandPreviousVersionOnB);
    inputs.next_version_on_b_label = ShortcutLabelForCommand(kCommandNextVersionOnB);
    // Built from the Delete key itself, not looked up by command like the two labels above.
    inputs.delete_key_label = FormatShortcut(KeyBinding{kKeyDelete}, KeyboardLayoutTable(), ShortcutModifierNames());
    RowMenuFrame out;
    out.plan = PlanPlaylistRowMenu(inputs);
    // Set after planning, since the assignment above replaces the whole plan, model included.
    out.plan.model.actions_not_built = RowMenuActionsNotBuilt(hooks);

    out.choice = DrawPlaylistRowMenu(out.plan.model);
    // Drawn into the same popup below the other entries. It receives the target rows but not the
    // choice, so what is picked there is not reported through `choice` or `record`.
    if (hooks.draw_step_submenu) hooks.draw_step_submenu(out.plan.target_rows);

    record.row = row;
    record.frame = frame;
    record.action = out.choice.action;
    record.compare_as_b = out.choice.compare_as_b;
    record.compare_selection = out.choice.compare_selection;
    record.delete_notes = out.choice.delete_notes;
    record.entries = out.choice.entries;
    return out;
}

}  // namespace

// With `later` null the chosen action runs before this returns. Otherwise it is stored in `*later`
// for the caller to run, for example once drawing is over.
PlaylistRowMenuChoice RunPlaylistRowMenu(int32_t row, PlaylistManager& playlist, PlaylistRowMenuHooks& hooks,
                                         PlaylistRowMenuRecord& record, int64_t frame, std::function<void()>* later) {
    RowMenuFrame run = DrawAndRecordRowMenu(row, playlist, hooks, record, frame);
    // Cleared first, so a frame without a choice does not leave an earlier action behind to be run
    // again.
    if (later) *later = {};
    if (run.choice.action == kRowMenuNone) return run.choice;
    if (!later) {
        CarryOutPlaylistRowMenuChoice(run.choice.action, run.plan, playlist, hooks);
        return run.choice;
    }
    *later = [action = run.choice.action, plan = std::move(run.plan), &playlist, &hooks] {
        // The stored step owns its plan but refers to `playlist` and `hooks`, which must still
        // exist when it runs. The plan holds row indexes from the time of drawing, so run it
        // before rows are moved or removed.
        CarryOutPlaylistRowMenuChoice(action, plan, playlist, hooks);
    };
    return run.choice;
}

void CarryOutPlaylistRowMenuChoice(int32_t action, const PlaylistRowMenuPlan& plan, PlaylistManager& playlist,
                                   PlaylistRowMenuHooks& hooks) {
    const int32_t row = plan.model.row;
    // The path is read now from the playlist, before any case can remove the row, while folders,
    // target paths and target rows come from the plan.
    const std::string path = playlist.PathAt(static_cast<uint64_t>(row));
    switch (action) {
        case kRowMenuOpenFile:
        case kRowMenuAddMedia:
        case kRowMenuAddFolder:
            if (hooks.start_playlist_file_dialog) hooks.start_playlist_file_dialog(action);
            break;
        case kRowMenuExportClip:
            if (hooks.export_clip) hooks.export_clip(path);
            break;
        case kRowMenuExportPlaylist: Call(hooks.export_playlist); break;
        case kRowMenuCompareAsB:
            if (hooks.compare_as_b) hooks.compare_as_b(row, "menu");
            break;
        case kRowMenuCompareSelection: Call(hooks.compare_selection); break;
        case kRowMenuOpenFolders:
            // Up to the limit the folders open at once. Above it the list goes to the asking hook,
            // and nothing is opened here.
            if (plan.folders.size() <= static_cast<size_t>(kOpenFoldersWithoutAsking)) {
                OpenPickedFolders(plan.folders, hooks.open_folder);
            } else if (hooks.ask_open_folders) {
                hooks.ask_open_folders(plan.folders);
            }
            break;
        case kRowMenuCopyPaths:
            if (hooks.set_clipboard) hooks.set_clipboard(PathsForClipboard(plan.target_paths));
            break;
        case kRowMenuOpenTerminal:
            if (hooks.open_terminal) hooks.open_terminal(path);
            break;
        case kRowMenuSetPending:
        case kRowMenuSetApproved:
        case kRowMenuSetNotApproved:
            // Applies to every target row of the plan, but shares only the rows that
            // SetDecisionOfRows returns.
            for (int32_t changed : SetDecisionOfRows(playlist, plan.target_rows, DecisionOfRowMenuAction(action))) {
                if (hooks.share_row_decision) hooks.share_row_decision(changed);
            }
            break;
        case kRowMenuDeleteRow: RemoveRowFollowingCurrent(playlist, row, hooks.delete_hooks); break;
        case kRowMenuDeleteNotes:
            if (hooks.delete_notes) hooks.delete_notes(row);
            break;
        case kRowMenuDeletePicked:
            // For several rows nothing is deleted here: the hook receives the count and takes
            // over. With fewer than two the picks are deleted without a question.
            if (plan.target_rows.size() >= 2) {
                if (hooks.request_delete_shots)
                    hooks.request_delete_shots(static_cast<int32_t>(plan.target_rows.size()));
            } else {
                Call(hooks.delete_picked_rows);
            }
            break;
        case kRowMenuClearPlaylist: Call(hooks.clear_playlist); break;
        // An unknown action, or none, does nothing.
        default: break;
    }
}
