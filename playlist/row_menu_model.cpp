/*
 * Works out everything the playlist row menu needs before it is drawn, and carries out its
 * decision items. PlanPlaylistRowMenu is the centre: it picks the target rows with RowsActedOn,
 * collects their paths, derives the folders from those paths and counts the results for the
 * labels, so the labels and the actions speak of the same things. A chosen decision item goes
 * through DecisionOfRowMenuAction to a status number, which SetDecisionOfRows writes to the rows
 * under the playlist's lock. The remaining functions build texts and the JSON answer and change
 * nothing.
 */
#include "playlist/row_menu_model.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"

namespace {

void MarkRowChanged(int32_t row) {
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    changes.MarkItem(static_cast<uint64_t>(row));
    changes.dirty = 1;
}

// Lower case, "/" as "\", trailing "\" dropped while longer than a drive root.
std::string WindowsFolderKey(const std::string& folder) {
    std::string key;
    key.reserve(folder.size());
    for (char c : folder) {
        if (c == '/') c = '\\';
        // Only the ASCII letters are folded; the bytes of other UTF-8 characters pass unchanged,
        // so folders that differ in the case of such letters stay distinct.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        key.push_back(c);
    }
    while (key.size() > 3 && key.back() == '\\') key.pop_back();
    return key;
}

nlohmann::json RectJson(const ItemRect& rect) {
    if (!rect.drawn) return nullptr;
    return nlohmann::json::array({rect.min_x, rect.min_y, rect.max_x, rect.max_y});
}

}  // namespace

std::string CountedMenuLabel(int32_t count, const std::string& one, const std::string& before,
                             const std::string& after) {
    return count == 1 ? one : before + std::to_string(count) + after;
}

PlaylistRowMenuTexts PlaylistRowMenuLabels(int32_t targets, int32_t folders, int32_t paths) {
    PlaylistRowMenuTexts texts;
    texts.delete_label = CountedMenuLabel(targets, "Delete Shot", "Delete ", " Shots");
    texts.folders_label = CountedMenuLabel(folders, "Open Folder", "Open ", " Folders");
    texts.paths_label = CountedMenuLabel(paths, "Copy Path", "Copy ", " Paths");
    const std::string set = targets == 1 ? "Set Shot to " : "Set " + std::to_string(targets) + " Shots to ";
    texts.pending_label = set + "Pending";
    texts.approved_label = set + "Approved";
    texts.not_approved_label = set + "Not Approved";
    texts.export_label = CountedMenuLabel(targets, "Export This Clip...", "Export ", " Shots...");
    return texts;
}

std::vector<int32_t> RowsActedOn(const std::vector<int32_t>& picked, int32_t clicked, int32_t count) {
    if (!IsIndexInRange(clicked, count)) return {};
    if (std::find(picked.begin(), picked.end(), clicked) == picked.end()) return {clicked};
    std::vector<int32_t> rows;
    for (int32_t row : picked) {
        if (IsIndexInRange(row, count)) rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

std::vector<std::string> FoldersOfPaths(const std::vector<std::string>& paths, bool windows) {
    std::vector<std::string> folders;
    std::set<std::string> seen;
    for (const std::string& path : paths) {
        // Without `windows` a backslash is an ordinary character of a file name and must not split
        // the path.
        const size_t separator = path.find_last_of(windows ? "\\/" : "/");
        if (separator == std::string::npos) continue;
        std::string folder;
        // For "/a.mov" the text before the separator is empty, so the root "/" itself is kept.
        if (separator == 0) {
            folder = path.substr(0, 1);
        } else if (windows && separator == 2 && path[1] == ':') {
            // "C:\a.mov" gives "C:\" with its slash, because a bare "C:" means the current folder
            // on that drive.
            folder = path.substr(0, 3);
        } else {
            folder = path.substr(0, separator);
        }
        const std::string key = windows ? WindowsFolderKey(folder) : folder;
        // The key serves only for comparing, and the first spelling is the one returned:
        // "C:/Shots/a.mov" followed by "c:\shots\b.mov" gives the single folder "C:/Shots".
        if (seen.insert(key).second) folders.push_back(folder);
    }
    return folders;
}

std::string CompareSelectionCountText(int32_t rows) { return std::to_string(rows) + (rows == 1 ? " shot" : " shots"); }

// The wording is plural for any number, so this question and the delete one below suit counts of
// two or more.
std::string OpenFoldersQuestion(int32_t folders) {
    return "Open " + std::to_string(folders) + " folders? Each one opens its own window.";
}

std::string OpenFoldersButtonText(int32_t folders) { return "Open " + std::to_string(folders) + " Folders"; }

std::string DeleteShotsQuestion(int32_t shots) {
    return "Delete " + std::to_string(shots) + " shots? Files stay on disk.";
}

std::string DeleteShotsButtonText(int32_t shots) { return "Delete " + std::to_string(shots) + " Shots"; }

std::string PathsForClipboard(const std::vector<std::string>& paths) {
    std::string text;
    for (const std::string& path : paths) {
        if (path.empty()) continue;
        // The newline goes in front of each path but the first, so the text does not end with one
        // and skipped empty paths leave no blank line.
        if (!text.empty()) text += '\n';
        text += path;
    }
    return text;
}

PlaylistRowMenuPlan PlanPlaylistRowMenu(const PlaylistRowMenuInputs& inputs) {
    PlaylistRowMenuPlan plan;
    const auto count = static_cast<int32_t>(inputs.row_paths.size());
    plan.target_rows = RowsActedOn(inputs.picked_rows, inputs.row, count);
    for (int32_t row : plan.target_rows) {
        // RowsActedOn has already dropped rows outside the list, so the index needs no check here.
        const std::string& path = inputs.row_paths[static_cast<size_t>(row)];
        if (!path.empty()) plan.target_paths.push_back(path);
    }
    // The player's paths may come from playlists written on Windows.
    plan.folders = FoldersOfPaths(plan.target_paths, true);

    PlaylistRowMenuModel& model = plan.model;
    model.row = inputs.row;
    model.row_has_media =
        IsIndexInRange(inputs.row, count) && !inputs.row_paths[static_cast<size_t>(inputs.row)].empty();
    // The number of picks is taken as passed in, not from the target rows, so the comparison stays
    // on offer when the menu opens on a row outside the picks.
    model.compare_selection_possible = inputs.picked_rows.size() >= 2 && inputs.compare_selection_rows >= 1;
    if (model.compare_selection_possible) {
        model.compare_selection_count_text = CompareSelectionCountText(inputs.compare_selection_rows);
        model.compare_selection_tooltip = "The first on B; " + inputs.previous_version_on_b_label +
                                          " puts the shot below on B, " + inputs.next_version_on_b_label +
                                          " the shot above, at the same frame.\n"
                                          "B's versions are then chosen in the Version Board.";
    }
    model.delete_key_label = inputs.delete_key_label;
    model.row_has_notes = inputs.row_has_notes;
    // Rows and paths can differ in number: three target rows, one of them without media, give
    // "Delete 3 Shots" but "Copy 2 Paths".
    model.target_rows = static_cast<int32_t>(plan.target_rows.size());
    model.folders = static_cast<int32_t>(plan.folders.size());
    model.paths = static_cast<int32_t>(plan.target_paths.size());
    model.labels = PlaylistRowMenuLabels(model.target_rows, model.folders, model.paths);
    return plan;
}

std::vector<int32_t> SetDecisionOfRows(PlaylistManager& playlist, const std::vector<int32_t>& rows, int32_t decision) {
    std::vector<int32_t> changed;
    // This also catches the -1 that DecisionOfRowMenuAction returns for other actions.
    if (decision < 0 || decision > 2) return changed;
    // The lock covers the range checks and the writes together, so a row cannot go away between
    // the two for code that takes the same lock.
    std::lock_guard lock(playlist.RowMutex);
    for (int32_t row : rows) {
        if (row < 0 || static_cast<uint64_t>(row) >= playlist.size()) continue;
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        // The decided-by record is emptied even when the status already matches. Such a row is
        // marked as changed but left out of the returned list, which names status changes only.
        if (!item.decided_by_id.empty() || !item.decided_by_name.empty()) {
            item.decided_by_id.clear();
            item.decided_by_name.clear();
            MarkRowChanged(row);
        }
        if (item.status != decision) {
            item.status = decision;
            MarkRowChanged(row);
            changed.push_back(row);
        }
    }
    return changed;
}

int32_t DecisionOfRowMenuAction(int32_t action) {
    switch (action) {
        case kRowMenuSetPending: return 0;
        case kRowMenuSetApproved: return 1;
        case kRowMenuSetNotApproved: return 2;
        default: return -1;
    }
}

nlohmann::json PlaylistRowMenuStatusJson(const PlaylistRowMenuRecord& record, int64_t now_frame) {
    // A menu drawn in frame 100 is reported at frames 100 and 101 and gives null from 102 on, so a
    // closed menu soon stops being reported.
    if (record.frame < 0 || now_frame - record.frame >= 2) return nullptr;
    nlohmann::json entries = nlohmann::json::array();
    for (const RowMenuEntry& entry : record.entries) {
        // By default nlohmann's dump throws on invalid UTF-8, so the label is passed through
        // SanitizeUtf8 before it enters the answer.
        entries.push_back({{"words", SanitizeUtf8(entry.label)}, {"rect", RectJson(entry.rect)}});
    }
    return {{"row", record.row}, {"entries", std::move(entries)}};
}
