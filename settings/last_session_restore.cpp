/*
 * Rebuilds the last session's playlist from its saved JSON and returns the row and playhead to
 * open. RestoreRows first adds the rows and notes which entry made which row; row states and
 * extras are then applied through those pairs. The work on the player goes through hooks, and a
 * hook tested here and found unset skips its step. Two main-thread containers outlive the call:
 * the paths whose probe is put off and the frame rates restored for each path.
 */
#include "settings/last_session_restore.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "platform/main_thread.h"
#include "settings/last_session_object.h"
#include "settings/last_session_restore_layers.h"
#include "settings/last_session_restore_steps.h"

namespace {

// A Flash file is rendered to frames by the media panel before it becomes a row.
bool IsSwfPath(const std::string& path) { return EndsWithNoCase(path, ".swf"); }

// The file a saved path names: a name that is not UTF-8 was saved escaped;
// a file that really holds the escaped text wins.
std::string SavedMediaPath(const std::string& saved) {
    const std::string bytes = UnescapeIllFormedPath(saved);
    std::error_code error;
    // For an ordinary name both texts are equal and the disk is not asked. The error code keeps a
    // failed query from throwing; it then counts as "does not exist" and the unescaped name is
    // used.
    if (bytes == saved || std::filesystem::exists(std::filesystem::path(saved), error)) return saved;
    return bytes;
}

// A row for every object entry with a text `path`; the pairs say which
// entry made which row.
std::vector<EntryRow> AddSavedRows(const nlohmann::json& last_session, const nlohmann::json& playlist,
                                   const LastSessionRestoreHooks& hooks) {
    std::vector<EntryRow> pairs;
    for (std::size_t index = 0; index < playlist.size(); ++index) {
        const nlohmann::json& entry = playlist[index];
        // Skipped entries still use up an index, so entry and row numbers can drift apart. With an
        // empty playlist and three entries, the second without a path, the pairs are (0, 0) and
        // (2, 1).
        if (!entry.is_object()) continue;
        const auto path_value = entry.find("path");
        if (path_value == entry.end() || !path_value->is_string()) continue;
        const std::string path = SavedMediaPath(path_value->get_ref<const std::string&>());

        const std::size_t rows_before = detail::RowCount(hooks);
        if (hooks.set_add_context) {
            hooks.set_add_context(path, detail::PlaylistJsonSingleFrame(last_session, path));
        }
        if (IsSwfPath(path)) {
            if (hooks.add_media) hooks.add_media(path);
        } else if (hooks.append_row) {
            const int32_t row = hooks.append_row(path);
            if (hooks.register_pending_probe && row >= 0) hooks.register_pending_probe(path);
        }
        const std::size_t rows_after = detail::RowCount(hooks);
        // The row count tells whether the hook really added something, as an add may yield no row.
        // If one file adds several, the entry is paired with the last: a count going from 3 to 5
        // gives row 4.
        if (rows_after > rows_before) pairs.push_back({index, rows_after - 1});
    }
    return pairs;
}

bool HasProbeEntry(const LastSessionRestoreHooks& hooks, const std::string& path) {
    return hooks.has_probe_entry && hooks.has_probe_entry(path);
}

void DeferProbesOtherThan(int32_t opened_row, const LastSessionRestoreHooks& hooks) {
    if (!hooks.row_media_path) return;
    const std::size_t rows = detail::RowCount(hooks);
    for (std::size_t row = 0; row < rows; ++row) {
        // A negative row means that none is opened, and then no row is passed over. With row 1 of
        // three opened, rows 0 and 2 are queued in playlist order, provided that their paths have
        // a probe entry.
        if (opened_row >= 0 && row == static_cast<std::size_t>(opened_row)) continue;
        std::string path = hooks.row_media_path(row);
        if (HasProbeEntry(hooks, path)) DeferredProbeList().push_back(std::move(path));
    }
}

LastSessionRestoreResult RestoreRows(const nlohmann::json& last_session, const LastSessionRestoreHooks& hooks) {
    LastSessionRestoreResult result;
    if (hooks.withdraw_resume_offer) hooks.withdraw_resume_offer();
    // Both containers are emptied before the playlist is looked at, so a session without one does
    // not leave the results of an earlier restore behind.
    DeferredProbeList().clear();
    RestoredFrameRates().clear();

    const nlohmann::json* playlist = detail::SavedPlaylist(last_session);
    if (!playlist) return result;
    const std::vector<EntryRow> pairs = AddSavedRows(last_session, *playlist, hooks);
    // When no row was made, the notes, the change count, the journal and the view state all stay
    // untouched.
    if (pairs.empty()) return result;

    detail::MergeSavedNotes(last_session, hooks);
    for (const EntryRow& pair : pairs) {
        const detail::AppliedRow row = detail::RestoreRowState((*playlist)[pair.entry_index], pair.row_index, hooks);
        if (HasProbeEntry(hooks, row.media_path)) {
            // The key is the media path, so rows that show the same file share one entry and the
            // last of them wins.
            RestoredFrameRates()[row.media_path] = {row.target_fps_idx, row.custom_fps};
        }
    }
    // Both hooks run after the notes and row states are in place, so the clean mark covers what
    // those steps changed.
    if (hooks.raise_change_count) hooks.raise_change_count();
    if (hooks.mark_journal_clean) hooks.mark_journal_clean();
    detail::ReloadThumbnailsOfSettings(hooks);
    ApplyLastSessionViewState(last_session, hooks);

    result.row = detail::RowOfCurrentEntry(last_session, pairs);
    // The opened row has to be known by now, since it is the one left out of the list. The log
    // line below counts the list, so it has to be filled before that.
    DeferProbesOtherThan(result.row, hooks);
    result.playhead = detail::SavedPlayhead(last_session);
    RestoreRowExtras(last_session, pairs, hooks);
    WriteInfoLog("[Session] resumed: " + std::to_string(detail::RowCount(hooks)) + " row(s), row " +
                 std::to_string(result.row) + " opened, " + std::to_string(DeferredProbeList().size()) +
                 " probed after its first picture");
    return result;
}

}  // namespace

LastSessionRestoreResult RestoreLastSession() {
    return RestoreLastSession(LastSessionObject(), CurrentLastSessionRestoreHooks());
}

LastSessionRestoreResult RestoreLastSession(const nlohmann::json& last_session, const LastSessionRestoreHooks& hooks) {
    try {
        return RestoreRows(last_session, hooks);
    } catch (const std::exception& error) {
        // The restore runs from the start screen: a hook's failure must not end the program.
        WriteWarningLog(std::string("[Session] the last session stops here, a value does not read: ") + error.what());
        // Nothing here takes back rows that were added before the failure; only the returned row
        // and playhead fall back to their defaults.
        return {};
    }
}

void ApplyLastSessionViewState() { ApplyLastSessionViewState(LastSessionObject(), CurrentLastSessionRestoreHooks()); }

void ApplyLastSessionViewState(const nlohmann::json& last_session, const LastSessionRestoreHooks& hooks) {
    if (hooks.apply_pending_track_b) hooks.apply_pending_track_b(last_session);
    // Both hooks are required, because the value read by the first is turned into the word passed
    // to the second.
    if (hooks.framing_guides_from_json && hooks.set_framing_guides_word) {
        hooks.set_framing_guides_word(FramingGuidesWord(hooks.framing_guides_from_json(last_session)));
    }
}

// Callers get the list itself, not a copy, so what they remove is gone for everyone. The next
// restore clears it and fills it again.
std::deque<std::string>& DeferredProbeList() {
    static std::deque<std::string> paths;
    DOVRANE_MAIN_THREAD_STATIC(paths);
    return paths;
}

std::unordered_map<std::string, RestoredFrameRate>& RestoredFrameRates() {
    static std::unordered_map<std::string, RestoredFrameRate> rates;
    DOVRANE_MAIN_THREAD_STATIC(rates);
    return rates;
}
