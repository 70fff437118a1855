// Kept notes of removed rows: a row's notes outlive the row under its media
// key and go back to the first row of the same media on the next restore pass.
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/text.h"
#include "model/note_json.h"
#include "model/playlist_item_note.h"
#include "playlist/kept_notes_matching.h"
#include "playlist/media_key.h"
#include "playlist/playlist_document.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"

namespace {

// Attachments count as a note by themselves, so a row with blank text and one attachment still
// gives a note count of 1.
bool RowHasNote(const PlaylistItem& row, const std::string& note_text) {
    return HasNonSpace(note_text) || !row.attachments.empty();
}

std::string ShotOfRow(const PlaylistItem& row) { return ShotNameOf(row.display_name, row.x_tracking->shot_name); }

void ForgetRowNotes(PlaylistItem& row) {
    row.annotations.clear();
    row.notes.clear();
    row.note_edit_buffer.Clear();
    row.note_in = -1;
    row.note_out = -1;
    row.attachments.clear();
}

// Hands a kept entry to a row: drawings, then the note text with its passage,
// then the attachments. Answers what the entry brought.
KeptNotesSummary GiveEntryToRow(const std::string& key, const KeptNotes& entry, PlaylistItem& row, int32_t index) {
    // The counts describe the entry, taken before the merge, and not what the row ends up with: an
    // entry with a note and drawings on 3 frames gives notes 1, drawings 3, total 4, even if the
    // row already had drawings.
    KeptNotesSummary summary;
    summary.key = key;
    summary.path = row.path;
    summary.row = index;
    summary.shot = ShotOfRow(row);
    summary.notes = KeptNotesHaveNote(entry) ? 1 : 0;
    summary.drawings = FramesWithDrawings(entry.drawings);
    summary.total = summary.notes + summary.drawings;

    MergeFrameDrawings(row.annotations, entry.drawings);
    if (HasNonSpace(entry.text)) {
        row.notes = MergeNoteText(PlaylistItemNoteText(row), entry.text);
        // In and out travel as a pair. A passage already set on the row wins, so the entry's
        // passage is used only where the row has none.
        if (!HasNotePassage(row.note_in, row.note_out)) {
            row.note_in = entry.note_in;
            row.note_out = entry.note_out;
        }
        // The edit buffer is refilled from the merged text, otherwise it would still hold the text
        // from before the merge.
        SetNoteEditBuffer(row, row.notes);
    }
    MergeNoteAttachments(row.attachments.Edit(), entry.attachments);
    return summary;
}

}  // namespace

// Copies the row's notes into kept_notes and leaves the row itself untouched; removing it is up to
// the caller. A total of 0 means nothing was kept.
KeptNotesSummary PlaylistManager::KeepNotesOfRow(uint64_t index) {
    std::lock_guard lock(RowMutex);
    KeptNotesSummary summary;
    if (index >= rows_.size()) return summary;

    const PlaylistItem& row = rows_[index];
    const std::string note_text = PlaylistItemNoteText(row);
    summary.notes = RowHasNote(row, note_text) ? 1 : 0;
    summary.drawings = FramesWithDrawings(row.annotations);
    summary.total = summary.notes + summary.drawings;
    summary.row = static_cast<int32_t>(index);
    summary.path = row.path;
    summary.key = MediaKeyOf(row.path);
    summary.shot = ShotOfRow(row);
    // Without a media key there is nothing to file the notes under, so the counts go back to zero
    // even if the row had notes. Row, path and shot stay filled in.
    if (summary.total == 0 || summary.key.empty()) {
        summary.total = summary.notes = summary.drawings = 0;
        return summary;
    }

    // Finds or creates the entry, so removing two rows of the same media folds both into one
    // entry. The first path and the first passage stay, while texts, drawings and attachments are
    // merged.
    KeptNotes& entry = kept_notes[summary.key];
    if (entry.path.empty()) entry.path = row.path;
    const std::string& shot = row.x_tracking->shot_name;
    if (!shot.empty() && shot.size() <= kMaxKeptShotBytes) entry.shot = shot;
    MergeFrameDrawings(entry.drawings, row.annotations);
    entry.text = MergeNoteText(entry.text, note_text);
    if (!HasNotePassage(entry.note_in, entry.note_out)) {
        entry.note_in = row.note_in;
        entry.note_out = row.note_out;
    }
    MergeNoteAttachments(entry.attachments, row.attachments);
    // RestoreKeptNotes returns at once while this flag is 0, so each change that could give a row
    // something to take back has to set it.
    restore_pending = 1;
    return summary;
}

// The lock is held over both steps so that the index means the same row in each, and the notes are
// copied before the erase destroys them. KeepNotesOfRow locks again, which works because RowMutex
// is recursive.
KeptNotesSummary PlaylistManager::EraseKeepingNotes(uint64_t index) {
    std::lock_guard lock(RowMutex);
    if (index >= rows_.size()) return {};
    KeptNotesSummary summary = KeepNotesOfRow(index);
    erase(index);
    return summary;
}

// Text, passage and attachments never count for more than one: a note plus drawings on 3 frames
// gives 4, an unknown key gives 0.
int32_t PlaylistManager::KeptNotesCount(const std::string& key) const {
    const KeptNotesCounts counts = KeptNotesCountForRelink(key);
    return counts.drawings + (counts.has_note ? 1 : 0);
}

int32_t PlaylistManager::KeptClipsWithDrawings() const {
    std::lock_guard lock(RowMutex);
    int32_t count = 0;
    for (const auto& entry : kept_notes)
        if (FramesWithDrawings(entry.second.drawings) > 0) ++count;
    return count;
}

KeptNotesCounts PlaylistManager::KeptNotesCountForRelink(const std::string& key) const {
    std::lock_guard lock(RowMutex);
    const auto found = kept_notes.find(key);
    if (found == kept_notes.end()) return {};
    return {KeptNotesHaveNote(found->second), FramesWithDrawings(found->second.drawings)};
}

int32_t PlaylistManager::KeptNotesGeneration() const {
    std::lock_guard lock(RowMutex);
    return kept_notes_generation;
}

KeptNotesCopy PlaylistManager::CopyKeptNotes(const std::string& key) const {
    std::lock_guard lock(RowMutex);
    const auto found = kept_notes.find(key);
    if (found == kept_notes.end()) return {};
    return {true, found->second};
}

// Creates the entry when the key is new. The returned reference points into kept_notes and
// outlives the lock taken here; it ends with the entry, which a restore, a delete or a move of the
// drawings can erase.
RowDrawings& PlaylistManager::KeptDrawingsFor(const std::string& key, const std::string& path) {
    std::lock_guard lock(RowMutex);
    auto [found, created] = kept_notes.try_emplace(key);
    if (created) restore_pending = 1;
    if (found->second.path.empty()) found->second.path = path;
    return found->second.drawings;
}

// True means an entry existed, even one without drawings. If it also holds a note, only the
// drawings leave it and the rest waits for the next restore pass; otherwise the whole entry goes.
bool PlaylistManager::MoveKeptDrawingsToRow(const std::string& key, RowDrawings& row_drawings) {
    std::lock_guard lock(RowMutex);
    const auto found = kept_notes.find(key);
    if (found == kept_notes.end()) return false;
    MergeFrameDrawings(row_drawings, found->second.drawings);
    if (KeptNotesHaveNote(found->second)) {
        found->second.drawings.clear();
        restore_pending = 1;
    } else {
        kept_notes.erase(found);
    }
    return true;
}

// Passes on the JSON members kept beside the entry. A member the row already has keeps its value,
// and the kept set is erased afterwards so that it is handed over once. Called with RowMutex held.
void PlaylistManager::HandUnknownMembersToRow(const std::string& key, PlaylistItem& row) {
    const auto unknown = kept_notes_unknown_keys.find(key);
    if (unknown == kept_notes_unknown_keys.end()) return;
    nlohmann::json& members = *row.document_unknown_keys;
    if (!members.is_object()) members = nlohmann::json::object();
    for (const auto& [name, value] : unknown->second->items())
        if (!members.contains(name)) members[name] = value;
    kept_notes_unknown_keys.erase(unknown);
}

// Walks the rows in order and gives each kept entry to the first row with its media key. The flag
// is cleared up front, so entries that find no row stay in kept_notes until something sets it
// again.
std::vector<KeptNotesSummary> PlaylistManager::RestoreKeptNotes() {
    std::lock_guard lock(RowMutex);
    std::vector<KeptNotesSummary> restored;
    if (restore_pending == 0) return restored;
    restore_pending = 0;
    if (kept_notes.empty()) return restored;

    for (std::size_t i = 0; i < rows_.size() && !kept_notes.empty(); ++i) {
        PlaylistItem& row = rows_[i];
        if (row.path.empty()) continue;
        const auto found = kept_notes.find(MediaKeyOf(row.path));
        if (found == kept_notes.end()) continue;
        KeptNotesSummary summary = GiveEntryToRow(found->first, found->second, row, static_cast<int32_t>(i));
        // This has to come before the erase, since the key passed here is a reference into the
        // entry.
        HandUnknownMembersToRow(found->first, row);
        // Only the first row of the media gets the entry.
        kept_notes.erase(found);
        // An entry that counted nothing is still used up, but it is not reported, marks no row as
        // changed and causes no save.
        if (summary.total > 0) {
            restored.push_back(std::move(summary));
            PlaylistUnsavedChanges().MarkItem(i);
        }
    }
    if (!restored.empty()) AutoSave();
    return restored;
}

// Clears every row of the media, not just the first, and the kept entry too. Two rows with a note
// each, one of them with 2 drawn frames, plus a kept text give notes 3, drawings 2, total 5. Row,
// path and shot come from the first match.
KeptNotesSummary PlaylistManager::DeleteNotesOfMedia(const std::string& key) {
    std::lock_guard lock(RowMutex);
    KeptNotesSummary summary;
    summary.key = key;
    if (key.empty()) return summary;

    for (std::size_t i = 0; i < rows_.size(); ++i) {
        PlaylistItem& row = rows_[i];
        if (row.path.empty() || MediaKeyOf(row.path) != key) continue;
        summary.notes += RowHasNote(row, PlaylistItemNoteText(row)) ? 1 : 0;
        summary.drawings += FramesWithDrawings(row.annotations);
        if (summary.row < 0) {
            summary.row = static_cast<int32_t>(i);
            summary.path = row.path;
            summary.shot = ShotOfRow(row);
        }
        ForgetRowNotes(row);
    }
    const auto found = kept_notes.find(key);
    if (found != kept_notes.end()) {
        summary.notes += KeptNotesHaveNote(found->second) ? 1 : 0;
        summary.drawings += FramesWithDrawings(found->second.drawings);
        if (summary.path.empty()) summary.path = found->second.path;
        kept_notes.erase(found);
    }
    summary.total = summary.notes + summary.drawings;
    AutoSave();
    return summary;
}

// Adds to what is already kept instead of replacing it. A value that is not an array is ignored,
// and elements without a string path are skipped.
void PlaylistManager::MergeNotesJson(const nlohmann::json& value) {
    if (!value.is_array()) return;
    std::lock_guard lock(RowMutex);
    for (const nlohmann::json& element : value) {
        if (!element.is_object()) continue;
        const auto path = element.find("path");
        if (path == element.end() || !path->is_string()) continue;

        const std::string key = MediaKeyOf(path->get_ref<const std::string&>());
        KeptNotes& entry = kept_notes[key];
        entry.path = path->get<std::string>();
        const nlohmann::json unknown = UnknownKeptEntryMembers(element);
        if (!unknown.empty()) {
            nlohmann::json& own = *kept_notes_unknown_keys[key];
            if (!own.is_object()) own = nlohmann::json::object();
            // Here the later element wins for a member of the same name, unlike the hand-over to a
            // row, where the existing value stays.
            own.update(unknown);
        }
        // Flag and generation change before the element is parsed, so one that throws halfway
        // still counts as a change and still gets its restore pass.
        restore_pending = 1;
        ++kept_notes_generation;
        try {
            MergeKeptNotesEntryJson(entry, element);
        } catch (const std::exception&) {
            // An element of an unexpected shape keeps what it gave so far; the
            // next element is read all the same.
        }
    }
}
