/*
 * Turns the playlist's missing media into the lines the relink window lists, and moves text in and
 * out of its fixed-size fields. A line comes either from a live row or, for kept notes without a
 * row, from the media path alone. The common folder of the listed paths becomes the first Replace
 * text, so the model's shots must be filled before the prefill runs.
 */
#include "playlist/relink_window_model.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "foundation/text.h"
#include "playlist/kept_notes_matching.h"
#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/relink_search.h"
#include "playlist/relink_texts.h"

namespace {

// Saved playlists name their media as the machine that wrote them spelled
// it, so the Replace suggestion folds letter case and backslashes.
constexpr bool kSuggestionIgnoresCase = true;

// The note as the notes panel shows it: its edit buffer while that holds
// text, else the committed note.
bool RowHasNote(const PlaylistItem& row) {
    // The buffer is a fixed array; strnlen stops at its end even if no zero is found.
    const std::string_view edited(row.note_edit_buffer.data(),
                                  strnlen(row.note_edit_buffer.data(), row.note_edit_buffer.size()));
    // Emptiness is judged by length, so a buffer holding only spaces still hides the committed
    // note and the row counts as having none.
    return HasNonSpace(edited.empty() ? std::string_view(row.notes) : edited);
}

RelinkShotRow RowLine(const PlaylistItem& row, const std::string& missing_path) {
    RelinkShotRow line;
    line.shot_name = ShotNameOf(row.display_name, row.x_tracking->shot_name);
    line.missing_path = missing_path;
    line.kept_notes = RowHasNote(row) ? 1 : 0;
    line.kept_drawings = FramesWithDrawings(row.annotations);
    return line;
}

RelinkShotRow KeptNotesLine(const PlaylistManager& playlist, const std::string& missing_path) {
    RelinkShotRow line;
    line.shot_name = RelinkShotNameOfPath(missing_path);
    line.missing_path = missing_path;
    // With no row to read, the counts are looked up by the media key of the missing path.
    const KeptNotesCounts counts = playlist.KeptNotesCountForRelink(MediaKeyOf(missing_path));
    line.kept_notes = counts.has_note ? 1 : 0;
    line.kept_drawings = counts.drawings;
    line.not_in_playlist = true;
    return line;
}

}  // namespace

std::vector<RelinkShotRow> BuildRelinkShotRows(const PlaylistManager& playlist) {
    // Held over both the listing and the row reads, so each index still names the row it was
    // listed for. The mutex is recursive, so playlist calls on this thread may lock it again.
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    std::vector<RelinkShotRow> lines;
    for (const MissingMediaEntry& entry : playlist.MissingMedia()) {
        if (entry.index == kKeptNotesRelinkIndex) {
            lines.push_back(KeptNotesLine(playlist, entry.path));
        } else {
            lines.push_back(RowLine(playlist.at(entry.index), entry.path));
        }
    }
    return lines;
}

void PrefillRelinkReplaceText(RelinkWindowState& state, const RelinkWindowModel& model) {
    if (!state.open || state.prefilled) return;
    std::vector<std::string> paths;
    paths.reserve(model.shots.size());
    for (const RelinkShotRow& shot : model.shots) paths.push_back(shot.missing_path);
    // Overwrites whatever the field holds, which is why prefilled is tested first. An empty
    // suggestion also counts as given.
    SetRelinkText(state.replace_text, CommonFolderOfPaths(paths, kSuggestionIgnoresCase));
    state.prefilled = true;
}

void SetRelinkText(std::array<char, kRelinkTextBytes>& field, const std::string& text) {
    // One byte is held back for the terminating zero, which leaves 1023 of the 1024 for text.
    const std::string cut = CutToBytes(text, field.size() - 1);
    // Clearing the whole field first supplies that zero and removes the tail of a longer earlier
    // text.
    field.fill('\0');
    std::copy(cut.begin(), cut.end(), field.begin());
}

std::string RelinkText(const std::array<char, kRelinkTextBytes>& field) {
    return std::string(field.data(), strnlen(field.data(), field.size()));
}
