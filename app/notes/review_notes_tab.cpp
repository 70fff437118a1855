// The Review Notes tab: its view model built from the playlist each frame,
// drawn, and what the reviewer asked carried out (notes typed, decisions,
// passages played, paint-overs deleted, pictures opened); the notes' windows
// and the joins to the row menu, the drop hooks and the timeline's band.
#include "app/notes/review_notes_tab.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>

#include "app/review_export/review_report_commands.h"
#include "app/notes/dictation_step.h"
#include "app/notes/kept_notes_return.h"
#include "app/notes/notes_decision_bar.h"
#include "app/session/drawing/proposal_chips.h"
#include "app/notes/review_notes_parts.h"
#include "app/clip_switch/media_switch.h"
#include "app/commands/command_dispatch.h"
#include "app/shared_state/clip_facts.h"
#include "app/shared_state/main_loop_state.h"
#include "app/shared_state/session/session_state.h"
#include "automation/automation_server.h"
#include "playback/transport/playback_outlets.h"
#include "platform/main_thread.h"
#include "playback/transport/track_a_seek.h"
#include "app/notes/notes_tracker_actions.h"
#include "app/shared_state/playlist_rows.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "model/note_picture_kinds.h"
#include "playback/playlist_rows/playlist_access.h"
#include "playback/transport/loop_modes.h"
#include "playback/transport/loop_settings.h"
#include "playlist/kept_notes.h"
#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/annotations/frame_drawings.h"
#include "review/note_attachment_store.h"
#include "review/notes/clip_notes_deletion.h"
#include "review/notes/earlier_thumbnail_cache.h"
#include "review/notes/note_commit.h"
#include "app/timeline/note_passage_strip.h"
#include "review/notes/note_passage_band.h"
#include "review/notes/note_picture_viewer.h"
#include "review/notes/note_pictures_on_rows.h"
#include "review/notes/notes_file_exported.h"
#include "review/notes/notes_row_thumbnail.h"
#include "review/notes/notes_view.h"
#include "review/notes/off_playlist_notes.h"
#include "review/notes/strokes_thumbnail.h"
#include "review/reports/row_decision.h"
#include "session/session_participants.h"
#include "settings/interface_state_store.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/media_panel/playlist_row_interaction.h"
#include "ui/themed_tabs.h"
#include "ui/timeline/timeline_panel_hooks.h"
#include "ui/toolkit/layout_helpers.h"
#include "ui/toolkit/pointer_helpers.h"

namespace {

using review_notes::ApplyEarlierNotesViewOutput;
using review_notes::FillEarlierNotes;
using review_notes::Last;
using review_notes::LastNotesView;

// The player the timeline's band plays passages in; set once when it is joined.
std::optional<ReviewNotesPlayer>& ConnectedPlayer() {
    static std::optional<ReviewNotesPlayer> player;
    DOVRANE_MAIN_THREAD_STATIC(player);
    return player;
}

// The card's pictures as thumbnails, why a picture was refused, and its earlier notes.
void FillCardPicturesAndEarlier(const ReviewNotesPlayer& player, const PlaylistItem& item, NotesShotCard& card,
                                int64_t frame, int64_t generation) {
    for (size_t i = 0; i < card.pictures.size() && i < item.attachments.size(); ++i)
        card.pictures[i].texture = TheNotePictures().ThumbnailOf(item.attachments[i], frame, generation);
    for (GuestNoteLine& guest : card.guest_notes) {
        if (guest.index < 0 || static_cast<size_t>(guest.index) >= item.guest_notes.size()) continue;
        const std::vector<NoteAttachment>& attachments = item.guest_notes[static_cast<size_t>(guest.index)].attachments;
        for (size_t i = 0; i < guest.pictures.size() && i < attachments.size(); ++i)
            guest.pictures[i].texture = TheNotePictures().ThumbnailOf(attachments[i], frame, generation);
    }
    card.image_refusal = TheNotePictures().RowImageRefusalText(Playlist(), card.row);
    FillEarlierNotes(player.ipc, player.dispatch, item, card);
}

NotesShotView BuildView(const ReviewNotesPlayer& player) {
    NotesShotView view;
    view.scale = player.state.ui_scale > 0.0f ? player.state.ui_scale : 1.0f;
    view.only_annotated = InterfaceState().notes_only_annotated;
    view.notice = CurrentRowNotesNotice(view.scale);
    PlaylistManager& playlist = Playlist();
    NotesCardsInput input;
    input.current_row = CurrentRowIndex();
    input.only_annotated = view.only_annotated;
    input.default_start_number = Preferences().default_start_number;
    NotesCounts counts;
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    view.cards = BuildNotesShotCards(playlist, input, &counts);
    view.off_playlist = BuildOffPlaylistNotes(playlist, player.facts.key_path_b, input.default_start_number, &counts);
    view.off_fold_open = Last().off_fold_open;
    view.summary = NoteCountsText(counts);
    view.playlist_empty = playlist.empty();
    // Only the main thread adds or removes rows, so the row's texts outlive this frame's drawing.
    const int64_t frame = ImGui::GetFrameCount();
    const int64_t generation = TheNoteAttachmentStore().generation.load();
    for (NotesShotCard& card : view.cards) {
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(card.row));
        FillCardPicturesAndEarlier(player, item, card, frame, generation);
        FillCardTrackerFacts(item, card);
        NoteEditTarget target;
        if (card.long_note) {
            target.whole = &item.notes;
        } else {
            target.buffer = &item.note_edit_buffer;
        }
        view.editors.push_back(target);
    }
    return view;
}

// A paint-over thumbnail's drawings, mirrored as the row shows its picture.
void DrawRowDrawings(int32_t row, int32_t frame, float x, float y, float width, float height) {
    std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
    if (!IsPlaylistRow(row)) return;
    const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
    const auto found = item.annotations.find(frame);
    if (found == item.annotations.end()) return;
    DrawStrokesThumbnail(ImGui::GetWindowDrawList(), found->second.strokes, x, y, width, height, item.flip_h,
                         item.flip_v);
}

// The notes view's callbacks into the player: a frame's drawings and labels,
// the row's picture for the scrubbing header (NotesRowThumbnail), the tracker's
// statuses, the tracker strip and the dictation strip under a row's editor.
NotesViewHooks NotesHooks(const ReviewNotesPlayer& player) {
    NotesViewHooks hooks;
    hooks.draw_drawings = [&session = player.session, &state = player.state](int32_t row, int32_t frame, float x,
                                                                             float y, float w, float h) {
        DrawRowDrawings(row, frame, x, y, w, h);
        DrawFramePictureLabels(session, state, row, frame, x, y, w, h);
    };
    hooks.picture_of_frame = NotesRowThumbnail;
    hooks.status_choices = [&row_hooks = player.row_hooks](int32_t row) {
        return DrawTrackerStatusPill(row, false, row_hooks);
    };
    // The pipeline tool that sent the rows' identities is still connected.
    const bool pipeline_connected = player.ipc.IsClientConnected(player.dispatch.tracking_client);
    hooks.draw_tracker_strip = [pipeline_connected] { DrawNotesTrackerStripInTab(pipeline_connected); };
    const float scale = player.state.ui_scale > 0.0f ? player.state.ui_scale : 1.0f;
    hooks.dictation_strip = [scale](int32_t row, float x, float y, float width) {
        DrawDictationStripOfRow(row, x, y, width, scale);
    };
    return hooks;
}

NoteTimelineFacts TimelineFacts(const ReviewNotesPlayer& player, int32_t row) {
    NoteTimelineFacts facts;
    facts.current_row = row == CurrentRowIndex();
    facts.in_point = player.state.in_point;
    facts.out_point = player.state.out_point;
    facts.frame_count = player.facts.frame_count_a;
    return facts;
}

void SeekTo(const ReviewNotesPlayer& player, int32_t frame) {
    player.state.current_frame = frame;
    SeekTrackA(player.outlets, frame);
}

// Loads the row unless it is on screen; false when it could not be made current.
bool MakeCurrent(const ReviewNotesPlayer& player, int32_t row) {
    if (row != CurrentRowIndex()) player.load_row(row);
    return row == CurrentRowIndex();
}

// Every change of a row's review state goes through here, so the cached
// counts move, the close prompt sees unsaved work and both readers of the
// change lists hear of the row. The counters move once: MarkItem counts them.
void MarkReviewChanged(int32_t row) {
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    changes.MarkItem(static_cast<uint64_t>(row));
    changes.dirty = 1;
}

void SetDecision(int32_t row, int32_t status) {
    PlaylistManager& playlist = Playlist();
    {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        if (!IsPlaylistRow(row) || status < 0 || status > 2) return;
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        if (item.status == status) return;
        item.status = status;
    }
    MarkReviewChanged(row);
    // Chosen here, the decision is this seat's own, as one chosen in the playlist.
    ShareRowDecision(playlist, row);
    playlist.AutoSave();
}

void PlayPassageInLoop(const ReviewNotesPlayer& player, int32_t row) {
    int32_t first = -1, last = -1, count = 0, kept_in = -1, kept_out = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (!IsPlaylistRow(row)) return;
        const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
        first = item.note_in;
        last = item.note_out;
        count = row == CurrentRowIndex() ? player.facts.frame_count_a : item.duration;
        if (count <= 0) count = item.duration > 0 ? item.duration : last + 1;
        kept_in = item.in_frame;
        kept_out = item.out_frame;
    }
    if (first < 0 || last < first || last > 10'000'000 || count <= 0 || first >= count) return;
    last = std::min(last, count - 1);
    if (!MakeCurrent(player, row)) {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (IsPlaylistRow(row)) {
            Playlist().at(static_cast<uint64_t>(row)).in_frame = kept_in;
            Playlist().at(static_cast<uint64_t>(row)).out_frame = kept_out;
        }
        return;
    }
    player.state.in_point = first;
    player.state.out_point = last;
    LoopNotePassage(PlaybackLoopSettings());
    SeekTo(player, first);
    player.state.reverse = false;
    player.state.playing = true;
    KeepCommandedPlayingThroughSwitch(player.state, player.media, true);
    WriteInfoLog("[Notes] row " + std::to_string(row) + ": its note's passage plays in a loop (" +
                 std::to_string(first) + "-" + std::to_string(last) + ")");
}

// Clears the frame's drawings under the history rule, so Undo brings them
// back, and commits it like any other edit (autosave and session).
void DeletePaintOver(const ReviewNotesPlayer& player, int32_t row, int32_t frame) {
    // In a review session only the seat that drives clears drawings.
    const SessionState& session = player.session;
    if (!LocalSeatDrives(session.session_active, session.participants, session.local.sender_id)) {
        WriteInfoLog("[Notes] a paint-over was not deleted: only the driving seat clears drawings in a session");
        return;
    }
    if (!MakeCurrent(player, row)) return;
    bool cleared = false;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (!IsPlaylistRow(row)) return;
        DrawingsMap& drawings = Playlist().at(static_cast<uint64_t>(row)).annotations;
        const auto found = drawings.find(frame);
        cleared = found != drawings.end() && ClearFrameStrokes(found->second);
    }
    if (cleared) CommitFrameDrawings(0, frame, true);
}

// A card's picture opened large (on the list as it was), or taken off its note.
void ApplyPictureRequest(int32_t row, int32_t open, int32_t remove) {
    NoteAttachment shown;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (!IsPlaylistRow(row)) return;
        const std::vector<NoteAttachment>& pictures = Playlist().at(static_cast<uint64_t>(row)).attachments;
        if (open >= 0 && static_cast<size_t>(open) < pictures.size()) shown = pictures[static_cast<size_t>(open)];
    }
    if (!shown.sha256.empty()) OpenNotePicture(shown);
    if (remove >= 0) TheNotePictures().RemovePicture(Playlist(), row, remove);
}

// A guest note's picture opened large; one whose bytes have not arrived has no digest yet.
void OpenGuestPicture(int32_t row, int32_t guest, int32_t index) {
    NoteAttachment shown;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (!IsPlaylistRow(row)) return;
        const std::vector<GuestNote>& notes = Playlist().at(static_cast<uint64_t>(row)).guest_notes;
        if (guest < 0 || static_cast<size_t>(guest) >= notes.size()) return;
        const std::vector<NoteAttachment>& pictures = notes[static_cast<size_t>(guest)].attachments;
        if (index < 0 || static_cast<size_t>(index) >= pictures.size()) return;
        shown = pictures[static_cast<size_t>(index)];
    }
    if (IsAttachmentDigest(shown.sha256)) OpenNotePicture(shown);
}

// The kept notes of a clip not in the playlist: the question first, as for a row.
void AskToDeleteKeptNotes(const std::string& key) {
    NotesCounts counts;
    std::string shot;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        const auto found = Playlist().kept_notes.find(key);
        if (found == Playlist().kept_notes.end()) return;
        counts.notes = HasNonSpace(found->second.text) ? 1 : 0;
        counts.drawings = FramesWithDrawings(found->second.drawings);
        shot = FileNameOf(found->second.path);
        if (const size_t dot = shot.rfind('.'); dot != std::string::npos && dot > 0) shot.resize(dot);
    }
    if (counts.notes + counts.drawings <= 0) return;
    DeleteNotesRequest& request = TheDeleteNotesRequest();
    request.requested = true;
    request.key = key;
    request.question = FormatDeleteNotesQuestion(shot, counts);
}

void ApplyOffPlaylistRequests(const ReviewNotesPlayer& player, const NotesViewState& out) {
    if (out.off_fold_toggled) Last().off_fold_open = !Last().off_fold_open;
    if (!out.off_seek_key.empty() && !player.facts.key_path_b.empty() &&
        out.off_seek_key == MediaKeyOf(player.facts.key_path_b))
        SeekTo(player, out.off_seek_frame);
    if (!out.off_delete_key.empty()) AskToDeleteKeptNotes(out.off_delete_key);
}

// Whether the reviewer asked for anything this frame.
bool AskedAnything(const NotesViewState& out) {
    return out.filter_changed || out.edit_activated_row >= 0 || out.edited_row >= 0 || out.status_row >= 0 ||
           out.activated_row >= 0 || out.passage_loop_row >= 0 || out.goto_row >= 0 || out.delete_paint_over_row >= 0 ||
           out.picture_row >= 0 || out.paste_row >= 0 || out.earlier_heading_row >= 0 || out.earlier_more_row >= 0 ||
           out.earlier_retry_row >= 0 || out.earlier_picture_row >= 0 || out.export_requested || out.off_fold_toggled ||
           !out.off_seek_key.empty() || !out.off_delete_key.empty();
}

void Apply(const ReviewNotesPlayer& player, const NotesViewState& out) {
    // The cards were drawn before the change: one more frame shows it.
    if (AskedAnything(out)) RequestMainLoopWake(WakeReason::Input);
    RememberDrawnRowNotesNotice(out.notice);
    if (out.notice.undo_pressed) UndoRemovedRow(player.load_row);
    if (out.filter_changed) {
        InterfaceState().notes_only_annotated = out.filter_value;
        SaveSessionConfig(player.state.current_frame);
    }
    if (out.edit_activated_row >= 0) SetNoteEditTarget(Playlist(), out.edit_activated_row);
    if (out.edited_row >= 0)
        SyncNoteRangeWithText(Playlist(), out.edited_row, TimelineFacts(player, out.edited_row), out.edited_whole);
    if (out.status_row >= 0) SetDecision(out.status_row, out.status_value);
    if (out.activated_row >= 0 && IsPlaylistRow(out.activated_row)) player.load_row(out.activated_row);
    if (out.passage_loop_row >= 0) PlayPassageInLoop(player, out.passage_loop_row);
    if (out.goto_row >= 0 && IsPlaylistRow(out.goto_row) && MakeCurrent(player, out.goto_row))
        SeekTo(player, out.goto_frame);
    if (out.delete_paint_over_row >= 0) DeletePaintOver(player, out.delete_paint_over_row, out.delete_paint_over_frame);
    if (out.paste_row >= 0) TheNotePictures().PasteNoteImage(Playlist(), out.paste_row);
    ApplyRowPictureRequest(out);
    if (out.export_requested) AskNotesFileExport(NotesFileFormat::Html, player.state.current_frame);
    ApplyOffPlaylistRequests(player, out);
    ApplyEarlierNotesViewOutput(player.ipc, player.state.ui_scale, out);
}

}  // namespace

void DrawReviewNotesTab(const ReviewNotesPlayer& player) {
    LastNotesView& last = Last();
    const bool open = BeginThemedTabItem("Review Notes", nullptr, 0);
    last.tab = LastItemRect();
    // A tab bar places a new tab at the frame's end: until then its rectangle
    // is empty and not a place anyone could click.
    last.tab.drawn = last.tab.max_x > last.tab.min_x && last.tab.max_y > last.tab.min_y;
    if (!open) {
        last.shown = false;
        return;
    }
    PanelTabBarHeader("##TabBody");
    if (!Playlist().empty()) DrawNotesDecisionBar(player.state.ui_scale);
    const NotesShotView view = BuildView(player);
    const NotesViewState out = DrawNotesView(view, NotesHooks(player));
    TrimEarlierThumbnails(ImGui::GetFrameCount());
    ApplyProposalDecisions(player.session, player.state);
    ClosePanelTabBody();
    EndThemedTabItem();
    last.shown = true;
    last.frame = ImGui::GetFrameCount();
    last.state = out;
    last.cards = view.cards;
    NoteDropZones().clear();
    for (size_t i = 0; i < out.visible_editor_rects.size() && i < out.rows.size(); ++i)
        RegisterNoteDropZone(out.visible_editor_rects[i], out.rows[i]);
    Apply(player, out);
}

void RunNotesWindows(float ui_scale) {
    DrawNotePictureViewer(ui_scale);
    RunNotesFileExportedWindow(ui_scale);
    DeleteNotesRequest& request = TheDeleteNotesRequest();
    LastNotesView& last = Last();
    last.question = DrawDeleteClipNotesModal(request.requested, request.question, ui_scale);
    if (last.question.answered) request.requested = false;
    if (last.question.shown) last.question_frame = ImGui::GetFrameCount();
    if (!last.question.delete_pressed) return;
    // No note editor may keep the old text in its own copy.
    DropImGuiActiveItem();
    DeleteClipNotes(Playlist(), request.key);
}

void ConnectNotePassageBand(const ReviewNotesPlayer& player) { ConnectedPlayer().emplace(player); }

void DrawNotePassageOnStrip(const TimelineStripCall& call, int32_t slot, float top, float bottom) {
    const int32_t row = CurrentRowIndex();
    const std::optional<ReviewNotesPlayer>& player = ConnectedPlayer();
    if (DrawNotePassageBandOnStrip(call, slot, top, bottom, !player) && player) PlayPassageInLoop(*player, row);
}

void DeleteRowPaintOver(const ReviewNotesPlayer& player, int32_t row, int32_t frame) {
    DeletePaintOver(player, row, frame);
}

void PlayRowPassageInLoop(const ReviewNotesPlayer& player, int32_t row) { PlayPassageInLoop(player, row); }

// The Essential inspector shows the same earlier notes as the tab: one
// store, one open flag per shot, the same requests to the pipeline tool.
void FillRowCardPicturesAndEarlier(const ReviewNotesPlayer& player, const PlaylistItem& item, NotesShotCard& card) {
    FillCardPicturesAndEarlier(player, item, card, ImGui::GetFrameCount(), TheNoteAttachmentStore().generation.load());
}
void ApplyRowPictureRequest(const NotesViewState& out) {
    if (out.picture_row >= 0 && out.picture_guest >= 0)
        OpenGuestPicture(out.picture_row, out.picture_guest, out.picture_open);
    else if (out.picture_row >= 0)
        ApplyPictureRequest(out.picture_row, out.picture_open, out.picture_remove);
}
