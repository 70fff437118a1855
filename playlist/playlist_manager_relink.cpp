// Missing media and relinking: which rows and kept notes a load could not
// find, and how a found file takes their place. Only text and the rows are
// touched here under RowMutex; the searching runs on the relink worker.
#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "foundation/text.h"
#include "model/note_json.h"
#include "playlist/add_media_rows.h"
#include "playlist/kept_notes_matching.h"
#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/relink_search.h"

namespace {

std::string WithSlashes(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    return text;
}

// Notes of the moved entry join those already kept under the new key.
void MergeMovedKeptNotes(KeptNotes& target, const KeptNotes& moved) {
    MergeFrameDrawings(target.drawings, moved.drawings);
    target.text = MergeNoteText(target.text, moved.text);
    if (!HasNotePassage(target.note_in, target.note_out)) {
        target.note_in = moved.note_in;
        target.note_out = moved.note_out;
    }
    if (target.shot.empty()) target.shot = moved.shot;
    MergeNoteAttachments(target.attachments, moved.attachments);
}

}  // namespace

std::vector<MissingMediaEntry> PlaylistManager::MissingMedia() const {
    std::lock_guard<std::recursive_mutex> lock(RowMutex);
    std::vector<MissingMediaEntry> missing;
    if (MissingMediaPaths.empty()) return missing;

    std::set<std::string> row_keys;
    for (const PlaylistItem& row : rows_) {
        if (!row.path.empty()) row_keys.insert(MediaKeyOf(row.path));
    }
    for (uint64_t i = 0; i < rows_.size(); ++i) {
        const std::string& path = rows_[i].path;
        if (!path.empty() && MissingMediaPaths.count(path) != 0) missing.push_back({i, path});
    }
    for (const auto& [key, entry] : kept_notes) {
        if (row_keys.count(key) != 0 || MissingMediaPaths.count(WithSlashes(entry.path)) == 0) continue;
        // Entries that hold only attachments are not offered.
        if (HasNonSpace(entry.text) || FramesWithDrawings(entry.drawings) > 0)
            missing.push_back({kKeptNotesRelinkIndex, entry.path});
    }
    return missing;
}

std::vector<int32_t> PlaylistManager::ApplyRelinks(const std::vector<RelinkFind>& results) {
    std::lock_guard<std::recursive_mutex> lock(RowMutex);
    std::vector<int32_t> applied;
    for (const RelinkFind& find : results) {
        if (find.index == kKeptNotesRelinkIndex) {
            if (RelinkKeptNotes(find.old_path, find.new_path)) applied.push_back(-1);
            continue;
        }
        // Rows may have moved while the search ran: the row is found again by
        // the path it had, and a row whose path changed meanwhile is left alone.
        const std::string old_path = WithSlashes(find.old_path);
        uint64_t row = find.index;
        if (row >= rows_.size() || rows_[row].path != old_path) {
            auto same = std::find_if(rows_.begin(), rows_.end(),
                                     [&](const PlaylistItem& item) { return item.path == old_path; });
            if (same == rows_.end()) continue;
            row = static_cast<uint64_t>(same - rows_.begin());
        }
        if (RelinkRow(row, find.new_path, find.facts)) applied.push_back(static_cast<int32_t>(row));
    }
    return applied;
}

bool PlaylistManager::RelinkRow(uint64_t index, const std::string& new_path, const ClipProbeFacts& facts) {
    std::lock_guard<std::recursive_mutex> lock(RowMutex);
    if (index >= rows_.size() || new_path.empty()) return false;
    PlaylistItem& row = rows_[index];
    const std::string old_path = row.path;
    const PlaylistItem fresh = MakeRowFromPath(new_path);

    row.path = fresh.path;
    NoteCacheFileChange(row);
    path_index_.Forget();
    generation.fetch_add(1);
    // A row without media keeps the names its tracker gave it.
    if (!old_path.empty()) {
        row.display_name = fresh.display_name;
        row.version_label = fresh.version_label;
    }
    row.is_video = fresh.is_video;
    row.duration = facts.ok ? std::max(facts.frame_count, 0) : 0;
    if (!old_path.empty()) RelinkKeptNotes(old_path, row.path);

    restore_pending = 1;
    AutoSave();
    return true;
}

bool PlaylistManager::RelinkKeptNotes(const std::string& old_path, const std::string& new_path) {
    std::lock_guard<std::recursive_mutex> lock(RowMutex);
    const std::string old_key = MediaKeyOf(WithSlashes(old_path));
    const std::string new_key = MediaKeyOf(WithSlashes(new_path));
    auto found = kept_notes.find(old_key);
    if (old_key.empty() || new_key.empty() || found == kept_notes.end()) return false;

    if (new_key != old_key) {
        const KeptNotes moved = std::move(found->second);
        kept_notes.erase(found);
        KeptNotes& target = kept_notes[new_key];
        target.path = WithSlashes(new_path);
        MergeMovedKeptNotes(target, moved);
    }
    restore_pending = 1;
    AutoSave();
    return true;
}
