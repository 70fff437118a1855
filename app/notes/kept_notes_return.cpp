#include "app/notes/kept_notes_return.h"

#include <imgui.h>
#include <imgui_internal.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/json_text.h"
#include "foundation/kept_json_text.h"
#include "foundation/main_loop_wake.h"
#include "foundation/text.h"
#include "platform/main_thread.h"
#include "playlist/add_media_rows_hooks.h"
#include "playlist/delete_rows.h"
#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "playlist/relink_texts.h"
#include "ui/toolkit/pointer_helpers.h"

void AnnounceRestoredNotes() {
    const std::vector<KeptNotesSummary> restored = Playlist().RestoreKeptNotes();
    for (const KeptNotesSummary& summary : restored) {
        WriteInfoLog("[Notes] " + KeptCountsText(summary.notes, summary.drawings) + " restored for " +
                     SanitizeUtf8(summary.shot) + " (" + SanitizeUtf8(summary.path) + ")");
    }
    if (restored.empty()) return;
    const KeptNotesSummary& first = restored.front();
    RowNotesNotice& notice = PlaylistNotesNotice();
    notice.kind = 2;
    notice.text = RestoredNoticeText(first.shot, first);
    notice.media_key = first.key;
    notice.time = NotesNoticeClock();
    // The notes went back to a row: the removal they came from is no longer undone.
    LastPlaylistRowRemoval() = LastRowRemoval{};
    RequestMainLoopWake(WakeReason::Other);
}

RowNotesNoticeModel CurrentRowNotesNotice(float scale) {
    const RowNotesNotice& notice = PlaylistNotesNotice();
    const double now = NotesNoticeClock();
    RowNotesNoticeModel model;
    model.scale = scale;
    model.alpha = NoticeAlpha(notice, now);
    if (model.alpha <= 0.0f) return model;
    model.text = notice.text;
    model.undo = RowRemovalUndoOffered(Playlist(), now);
    // The fade needs frames while nothing else moves.
    RequestMainLoopWake(WakeReason::Other);
    return model;
}

void UndoRemovedRow(const std::function<void(int32_t)>& load_row) {
    UndoRowRemovalHooks hooks;
    hooks.drop_active_item = DropImGuiActiveItem;
    hooks.queue_row_path_request = [](int32_t row, const std::string& path) {
        const auto services = CurrentAddedRowServices();
        if (services && services->queue_row_path_request) services->queue_row_path_request(row, path);
    };
    hooks.load_row = load_row;
    UndoRowRemoval(Playlist(), hooks);
}

namespace {

struct DrawnNotice {
    RowNotesNoticeDrawn drawn;
    int64_t frame = -1;
};

DrawnNotice& LastDrawnNotice() {
    static DrawnNotice last;
    DOVRANE_MAIN_THREAD_STATIC(last);
    return last;
}

// [x, y, w, h], or null when it was not drawn.
nlohmann::json BoxJson(const ItemRect& rect) {
    if (!rect.drawn) return nullptr;
    return {rect.min_x, rect.min_y, rect.max_x - rect.min_x, rect.max_y - rect.min_y};
}

std::string CurrentNoteOf(const PlaylistItem& row) {
    const char* buffer = row.note_edit_buffer.data();
    std::string edited(buffer, strnlen(buffer, row.note_edit_buffer.size()));
    return edited.empty() ? row.notes : edited;
}

nlohmann::json RowsJson(const PlaylistManager& playlist) {
    nlohmann::json rows = nlohmann::json::array();
    for (size_t i = 0; i < playlist.rows().size(); ++i) {
        const PlaylistItem& row = playlist.rows()[i];
        const std::string note = CurrentNoteOf(row);
        rows.push_back({{"index", i},
                        {"key", SanitizeUtf8(MediaKeyOf(row.path))},
                        {"path", SanitizeUtf8(row.path)},
                        {"count", NotesDrawingsCount(note, row.annotations)},
                        {"frames", DrawnFrames(row.annotations)},
                        {"note", SanitizeUtf8(note)}});
    }
    return rows;
}

nlohmann::json KeptJson(const PlaylistManager& playlist) {
    nlohmann::json kept = nlohmann::json::array();
    for (const auto& [key, entry] : playlist.kept_notes) {
        const int32_t count = NotesDrawingsCount(entry.text, entry.drawings);
        if (count == 0) continue;
        kept.push_back({{"key", SanitizeUtf8(key)},
                        {"path", SanitizeUtf8(entry.path)},
                        {"count", count},
                        {"frames", DrawnFrames(entry.drawings)},
                        {"note", SanitizeUtf8(entry.text)}});
    }
    return kept;
}

const char* NoticeKindName(int32_t kind) { return kind == 1 ? "removed" : kind == 2 ? "restored" : "none"; }

// What the rows and kept notes show moves with one of these: the rows' set,
// order and paths (the generation, a new document), every review edit (the
// unsaved-changes count: typing, drawing, dictation, deleting notes), the
// autosave's count of changes and the kept notes replaced wholesale.
struct NotesRevision {
    int64_t generation = -1;
    uint64_t document = 0;
    int64_t autosave_changes = 0;
    uint64_t review_changes = 0;
    int32_t kept_generation = 0;
    uint64_t rows = 0;
    bool operator==(const NotesRevision&) const = default;
};

NotesRevision NotesRevisionNow(const PlaylistManager& playlist) {
    return {playlist.generation.load(),     playlist.document.load(),
            playlist.change_count.load(),   PlaylistUnsavedChanges().change_count,
            playlist.kept_notes_generation, playlist.size()};
}

struct KeptNotesTexts {
    KeptJsonText<NotesRevision> rows;
    KeptJsonText<NotesRevision> kept;
};

KeptNotesTexts& TheKeptNotesTexts() {
    static KeptNotesTexts texts;
    DOVRANE_MAIN_THREAD_STATIC(texts);
    return texts;
}

}  // namespace

void RememberDrawnRowNotesNotice(const RowNotesNoticeDrawn& drawn) {
    LastDrawnNotice() = DrawnNotice{drawn, ImGui::GetFrameCount()};
}

const std::string& MediaNotesRowsText() {
    PlaylistManager& playlist = Playlist();
    std::lock_guard lock(playlist.RowMutex);
    return TheKeptNotesTexts().rows.For(NotesRevisionNow(playlist),
                                        [&playlist] { return JsonText(RowsJson(playlist)); });
}

const std::string& MediaNotesKeptText() {
    PlaylistManager& playlist = Playlist();
    std::lock_guard lock(playlist.RowMutex);
    return TheKeptNotesTexts().kept.For(NotesRevisionNow(playlist),
                                        [&playlist] { return JsonText(KeptJson(playlist)); });
}

nlohmann::json MediaNotesStateJson() {
    PlaylistManager& playlist = Playlist();
    nlohmann::json report = nlohmann::json::object();
    const RowNotesNotice& notice = PlaylistNotesNotice();
    const DrawnNotice& drawn = LastDrawnNotice();
    const bool recent = drawn.frame >= 0 && drawn.frame + 2 >= ImGui::GetFrameCount();
    report["toast"] = {{"kind", NoticeKindName(notice.kind)},
                       {"text", SanitizeUtf8(notice.text)},
                       {"undo", RowRemovalUndoOffered(playlist, NotesNoticeClock())},
                       {"shown", recent && drawn.drawn.shown},
                       {"box", recent ? BoxJson(drawn.drawn.box) : nlohmann::json()},
                       {"undo_box", recent ? BoxJson(drawn.drawn.undo_box) : nlohmann::json()}};
    return report;
}
