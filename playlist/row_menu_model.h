#pragma once
// What the playlist row menu shows and does, apart from drawing: the rows it
// acts on, the labels that count them, the folders of their paths, the model
// the menu draws from, the confirmation texts, the decision choice and the
// record kept for the automation "status" answer.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/item_rect.h"

class PlaylistManager;

enum PlaylistRowMenuAction : int32_t {
    kRowMenuNone = 0,
    kRowMenuOpenFile = 1,
    kRowMenuAddMedia = 2,
    kRowMenuAddFolder = 3,
    kRowMenuExportClip = 4,
    kRowMenuExportPlaylist = 5,
    kRowMenuCompareAsB = 6,
    kRowMenuCompareSelection = 7,
    kRowMenuOpenFolders = 8,
    kRowMenuCopyPaths = 9,
    kRowMenuOpenTerminal = 10,
    kRowMenuSetPending = 11,
    kRowMenuSetApproved = 12,
    kRowMenuSetNotApproved = 13,
    kRowMenuDeleteRow = 14,
    kRowMenuDeleteNotes = 15,
    kRowMenuDeletePicked = 16,
    kRowMenuClearPlaylist = 17,
};

// With more folders than this the menu asks before opening them.
inline constexpr int32_t kOpenFoldersWithoutAsking = 10;

// The menu's labels that count the rows, folders and paths acted on.
struct PlaylistRowMenuTexts {
    std::string delete_label;
    std::string folders_label;
    std::string paths_label;
    std::string pending_label;
    std::string approved_label;
    std::string not_approved_label;
    std::string export_label;
};

// `one` for a count of exactly 1, else before + the count + after.
std::string CountedMenuLabel(int32_t count, const std::string& one, const std::string& before,
                             const std::string& after);

// The singular form for a count of 1 ("Delete Shot"), else the count
// ("Delete 3 Shots", "Delete 0 Shots").
PlaylistRowMenuTexts PlaylistRowMenuLabels(int32_t targets, int32_t folders, int32_t paths);

// 0 <= index < count.
inline bool IsIndexInRange(int32_t index, int32_t count) { return index >= 0 && index < count; }

// The rows a row menu acts on: empty for a clicked row outside 0..count-1; the
// clicked row alone when it is not picked; otherwise the picks inside the
// playlist, ascending, each once.
std::vector<int32_t> RowsActedOn(const std::vector<int32_t>& picked, int32_t clicked, int32_t count);

// The distinct parent folders of the paths, in order, each as written in its
// path. With `windows`, "\" separates too, "C:\x" gives "C:\", and folders
// compare without letter case and kind of slash. A path without a separator
// gives none.
std::vector<std::string> FoldersOfPaths(const std::vector<std::string>& paths, bool windows);

// "1 shot", "3 shots".
std::string CompareSelectionCountText(int32_t rows);

// The confirmation texts.
std::string OpenFoldersQuestion(int32_t folders);
std::string OpenFoldersButtonText(int32_t folders);
std::string DeleteShotsQuestion(int32_t shots);
std::string DeleteShotsButtonText(int32_t shots);

// The non-empty paths joined by newlines, for the clipboard.
std::string PathsForClipboard(const std::vector<std::string>& paths);

// What the menu is drawn from.
struct PlaylistRowMenuModel {
    int32_t row = -1;
    bool row_has_media = false;
    bool compare_selection_possible = false;
    std::string compare_selection_count_text;
    std::string compare_selection_tooltip;  // only when possible
    std::string delete_key_label;
    bool row_has_notes = false;
    int32_t target_rows = 0;
    int32_t folders = 0;
    int32_t paths = 0;
    PlaylistRowMenuTexts labels;
    // Actions nobody above the menu carries out in this build: drawn disabled,
    // saying so, never as an entry that takes a click and does nothing.
    std::vector<int32_t> actions_not_built;
};

// What the caller knows when the menu opens on `row`.
struct PlaylistRowMenuInputs {
    int32_t row = -1;
    std::vector<std::string> row_paths;  // every row's path, in row order
    std::vector<int32_t> picked_rows;    // the picks as rows
    int32_t compare_selection_rows = 0;  // rows Compare Selection would step through
    bool row_has_notes = false;
    std::string previous_version_on_b_label;  // shortcut texts of the two A/B commands
    std::string next_version_on_b_label;
    std::string delete_key_label;
};

// The model, with the rows acted on and their non-empty paths and folders.
struct PlaylistRowMenuPlan {
    PlaylistRowMenuModel model;
    std::vector<int32_t> target_rows;
    std::vector<std::string> target_paths;  // non-empty ones, in row order
    std::vector<std::string> folders;
};

PlaylistRowMenuPlan PlanPlaylistRowMenu(const PlaylistRowMenuInputs& inputs);

// The decision items: for each target row inside the playlist, a decided-by
// record is emptied and a different status is set, each marking the playlist
// changed. Returns the rows whose status changed, for the caller to share.
std::vector<int32_t> SetDecisionOfRows(PlaylistManager& playlist, const std::vector<int32_t>& rows, int32_t decision);

// The decision of a decision action (11, 12, 13); -1 for any other.
int32_t DecisionOfRowMenuAction(int32_t action);

// One drawn item of the menu.
struct RowMenuEntry {
    std::string label;
    ItemRect rect;
    std::string shortcut;  // the key text beside the label; empty for none
};

// The menu as last drawn, for the automation "status" answer.
struct PlaylistRowMenuRecord {
    int32_t row = -1;
    int64_t frame = -1;  // interface frame it was drawn in; -1 never
    int32_t action = 0;
    ItemRect compare_as_b;
    ItemRect compare_selection;
    ItemRect delete_notes;
    std::vector<RowMenuEntry> entries;
};

// {"row", "entries": [{"words", "rect"}]} while the record is less than 2
// frames old at `now_frame`; null otherwise.
nlohmann::json PlaylistRowMenuStatusJson(const PlaylistRowMenuRecord& record, int64_t now_frame);
