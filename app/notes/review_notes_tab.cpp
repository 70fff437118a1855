#include "app/notes/kept_notes_return.h"
#include "app/notes/review_notes_tab.h"
#include "app/automation/review/review_report_commands.h"
#include "app/online/note_picture_relay.h"

#include "app/notes/proposal_chips.h"

#include <algorithm>
#include <map>
#include <set>
#include <mutex>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "app/loop/player_loop.h"
#include "app/notes/dictation_step.h"
#include "app/playback/media_switch.h"
#include "app/playback/track_a_seek.h"
#include "app/timeline/earlier_note_markers.h"
#include "app/tracker/notes_tracker_actions.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "model/playlist_item_note.h"
#include "app/notes/notes_decision_bar.h"
#include "ui/media_panel/decision_filter_chips.h"
#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/notes/notes_file_exported.h"
#include "review/annotations/frame_drawings.h"
#include "app/media_panel/media_panel_window.h"
#include "app/automation/frame_change_events.h"
#include "model/tracking_metadata_json.h"
#include "review/notes/clip_notes_deletion.h"
#include "review/notes/item_rect_json.h"
#include "ui/toolkit/layout_helpers.h"
#include "review/notes/earlier_notes_store.h"
#include "versions/pipeline_version_request.h"
#include "playlist/add_media_rows_hooks.h"
#include "review/note_attachment_store.h"
#include "review/note_image_worker.h"
#include "model/note_json.h"
#include "playback/playback_range.h"
#include "playback/scrub_position.h"
#include "review/notes/note_commit.h"
#include "review/notes/note_passage_band.h"
#include "review/notes/note_picture_viewer.h"
#include "review/notes/strokes_thumbnail.h"
#include "ui/timeline/timeline_panel_hooks.h"
#include "review/notes/note_picture_kinds.h"
#include "review/notes/note_pictures_on_rows.h"
#include "review/notes/earlier_thumbnail_cache.h"
#include "ui/toolkit/texture_delete_queue.h"
#include "ui/toolkit/texture_upload.h"
#include "ui/media_panel/playlist_panel_layout.h"
#include "review/notes/notes_row_thumbnail.h"
#include "review/notes/notes_view.h"
#include "settings/interface_state_store.h"
#include "settings/preference_store.h"
#include "session/session_participants.h"
#include "settings/session_config.h"
#include "ui/themed_tabs.h"
#include "foundation/paths.h"
#include "foundation/text.h"
#include "playlist/media_key.h"
#include "playlist/playlist_row_geometry.h"
#include "review/notes/earlier_full_picture.h"
#include "media/readers/preview_picture_loader.h"
#include "review/notes/off_playlist_notes.h"
#include "review/reports/row_decision.h"
#include "ui/media_panel/playlist_row_interaction.h"
#include "tracker/tracker_controller.h"
#include "tracker/ui/publish_summary.h"
#include "foundation/json_text.h"

namespace {

using nlohmann::json;

// What the tab drew last, for the automation report.
struct LastNotesView {
    ItemRect tab;
    bool shown = false;
    int32_t frame = -1;
    NotesViewState state;
    std::vector<NotesShotCard> cards;
    DeleteNotesQuestionOutput question;
    int32_t question_frame = -1;
    bool off_fold_open = false;  // the fold over notes of clips not in the playlist
    EarlierFullPictureState earlier_full;
    EarlierFullPictureOutput earlier_full_drawn;
    // The note fields drawn last, where dropped picture files go.
    std::vector<NoteAttachmentZone> drop_zones;
};

LastNotesView& Last() {
    static LastNotesView last;
    return last;
}

// The player the timeline's band plays passages in; set once when it is joined.
PlayerLoop*& ConnectedLoop() {
    static PlayerLoop* loop = nullptr;
    return loop;
}

bool InRange(int32_t row) { return row >= 0 && static_cast<uint64_t>(row) < Playlist().size(); }

// Earlier notes come from the pipeline tool that gave the row its tracking
// identities; a tracker's own rows have theirs elsewhere.
bool OffersEarlierNotes(const PlayerLoop& loop, const PlaylistItem& item) {
    return loop.owner.ipc.IsClientConnected(loop.dispatch.tracking_client) && TrackingHasAny(item.x_tracking) &&
           item.x_tracking.tracker_kind.empty();
}

// Earlier-note pictures are read by the small-picture loader; the path comes
// back with the picture as its key.
bool AskEarlierPicture(const std::string& path) { return ThePreviewPictureLoader().Request(path, false, 0); }

EarlierThumbView EarlierThumbnailFor(const std::string& path) {
    return TheEarlierThumbnailCache().Lookup(path, ImGui::GetFrameCount(), AskEarlierPicture);
}

void ApplyEarlierPicture(const FittedPicture& picture) {
    EarlierThumbnailCache& cache = TheEarlierThumbnailCache();
    if (!cache.Wants(picture.path)) return;  // dropped since it was asked for
    const uint32_t texture = picture.loaded ? UploadRgbaTexture(picture.pixels, picture.width, picture.height) : 0;
    cache.Finish(picture.path, texture, picture.width, picture.height);
}

// An earlier note's picture asked for full size: the small-picture loader
// reads it ahead of the previews; the view waits with "Loading picture..."
// meanwhile.
void OpenEarlierFullPicture(PlayerLoop& loop, int32_t row, int32_t card_index, int32_t picture_index) {
    std::string path;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (!InRange(row)) return;
        path = Playlist().at(static_cast<uint64_t>(row)).path;
    }
    const earlier_notes::EarlierNotesEntry* entry = earlier_notes::TheEarlierNotesStore().Find(path);
    if (entry == nullptr || card_index < 0 || static_cast<size_t>(card_index) >= entry->cards.size()) return;
    const std::vector<earlier_notes::EarlierThumbnail>& pictures = entry->cards[static_cast<size_t>(card_index)].thumbnails;
    if (picture_index < 0 || static_cast<size_t>(picture_index) >= pictures.size()) return;
    const std::string& picture = pictures[static_cast<size_t>(picture_index)].path;
    EarlierFullPictureState& shown = Last().earlier_full;
    // A second click on the picture already shown or on its way asks nothing again.
    if (shown.state != 0 && shown.state != 3 && shown.path == picture) return;
    ResetEarlierFullPicture(shown);
    shown.scale = loop.state.ui_scale > 0.0f ? loop.state.ui_scale : 1.0f;
    shown.state = 1;
    shown.path = picture;
    shown.caption = pictures[static_cast<size_t>(picture_index)].label;
    // Only the newest full-size picture is still wanted: the request drops the older ones.
    if (!ThePreviewPictureLoader().Request(shown.path, true, 0)) shown.state = 3;
}

void ApplyEarlierFullPicture(const FittedPicture& picture) {
    EarlierFullPictureState& shown = Last().earlier_full;
    if (shown.state != 1 || picture.path != shown.path) return;  // closed, or another picture asked for since
    shown.texture = picture.loaded ? UploadRgbaTexture(picture.pixels, picture.width, picture.height) : 0;
    shown.width = picture.width;
    shown.height = picture.height;
    shown.state = shown.texture != 0 ? 2 : 3;
}

EarlierNotesViewInput MakeEarlierNotesViewInput(const earlier_notes::EarlierNotesEntry* entry) {
    EarlierNotesViewInput view;
    view.thumbnail = EarlierThumbnailFor;
    view.status = earlier_notes::EarlierNotesStatusText(entry);
    if (entry == nullptr) return view;
    static const char* const kVerdicts[] = {"Pending", "Approved", "Not Approved"};
    for (const earlier_notes::EarlierCard& card : entry->cards) {
        EarlierNotesViewInput::Card shown;
        shown.header = card.header;
        shown.kind = card.kind == 1 ? "Correction" : "Note";
        if (card.verdict >= 0 && card.verdict <= 2) shown.kind += std::string(" \u00b7 ") + kVerdicts[card.verdict];
        shown.text = card.text;
        shown.replies = card.replies_text;
        shown.done = card.done;
        for (const earlier_notes::EarlierThumbnail& thumbnail : card.thumbnails) {
            shown.pictures.push_back(thumbnail.path);
            shown.picture_labels.push_back(thumbnail.label);
        }
        view.cards.push_back(std::move(shown));
    }
    view.offer_older = entry->loaded && !entry->loading && entry->state == 0 && !entry->next_cursor.empty() &&
                       entry->cards.size() < earlier_notes::kMostHeldCards;
    view.offer_retry = !entry->key.empty() && !entry->loading && entry->state != 0;
    view.oldest_stay = entry->cards.size() >= earlier_notes::kMostHeldCards && !entry->next_cursor.empty();
    return view;
}

void FillEarlierNotes(const PlayerLoop& loop, const PlaylistItem& item, NotesShotCard& card) {
    card.earlier_offered = OffersEarlierNotes(loop, item);
    if (!card.earlier_offered) return;
    const earlier_notes::EarlierNotesEntry* entry = earlier_notes::TheEarlierNotesStore().Find(item.path);
    card.earlier_shown = entry != nullptr && entry->shown_in_notes_tab;
    if (card.earlier_shown) earlier_notes::TheEarlierNotesStore().SawShown(item.path, ImGui::GetFrameCount());
    card.earlier_heading = earlier_notes::EarlierNotesHeading(entry);
    if (card.earlier_shown) card.earlier = MakeEarlierNotesViewInput(entry);
}

void SendEvent(PlayerLoop& loop, const json& event) {
    if (event.is_null()) return;
    AutomationEventSender(&loop.owner.ipc)(JsonText(event));
}

// The row's path and "x_tracking" as the request carries them; false out of range.
bool RowForEarlierNotes(int32_t row, std::string& path, json& x_tracking) {
    std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
    if (!InRange(row)) return false;
    const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
    path = item.path;
    x_tracking = TrackingHasAny(item.x_tracking) ? TrackingMetadataJsonOf(item.x_tracking) : json();
    return true;
}

// The notes tab's section of a shot opened (the tool is asked) or closed (told).
void ToggleEarlierNotes(PlayerLoop& loop, int32_t row) {
    std::string path;
    json x_tracking;
    if (!RowForEarlierNotes(row, path, x_tracking)) return;
    earlier_notes::EarlierNotesStore& store = earlier_notes::TheEarlierNotesStore();
    earlier_notes::EarlierNotesEntry* entry = store.Find(path);
    if (entry != nullptr && entry->shown_in_notes_tab) {
        entry->shown_in_notes_tab = false;
        SendEvent(loop, store.CollectClosedEarlierNotes());
        return;
    }
    SendEvent(loop, store.Open(path, row, x_tracking, SteadyNowSeconds()));
    store.Find(path)->shown_in_notes_tab = true;
}

void AskEarlierPage(PlayerLoop& loop, int32_t row, bool older, bool retry) {
    std::string path;
    json x_tracking;
    if (!RowForEarlierNotes(row, path, x_tracking)) return;
    SendEvent(loop, earlier_notes::TheEarlierNotesStore().RequestPage(path, row, x_tracking, older, retry,
                                                                      SteadyNowSeconds()));
}

// The card's pictures as thumbnails, why a picture was refused, and its earlier notes.
void FillCardPicturesAndEarlier(const PlayerLoop& loop, const PlaylistItem& item, NotesShotCard& card, int64_t frame,
                                int64_t generation) {
    for (size_t i = 0; i < card.pictures.size() && i < item.attachments.size(); ++i)
        card.pictures[i].texture = TheNotePictures().ThumbnailOf(item.attachments[i], frame, generation);
    for (GuestNoteLine& guest : card.guest_notes) {
        if (guest.index < 0 || static_cast<size_t>(guest.index) >= item.guest_notes.size()) continue;
        const std::vector<NoteAttachment>& attachments = item.guest_notes[static_cast<size_t>(guest.index)].attachments;
        for (size_t i = 0; i < guest.pictures.size() && i < attachments.size(); ++i)
            guest.pictures[i].texture = TheNotePictures().ThumbnailOf(attachments[i], frame, generation);
    }
    card.image_refusal = TheNotePictures().RowImageRefusalText(Playlist(), card.row);
    FillEarlierNotes(loop, item, card);
}

NotesShotView BuildView(PlayerLoop& loop) {
    NotesShotView view;
    view.scale = loop.state.ui_scale > 0.0f ? loop.state.ui_scale : 1.0f;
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
    view.off_playlist = BuildOffPlaylistNotes(playlist, loop.facts.key_path_b, input.default_start_number, &counts);
    view.off_fold_open = Last().off_fold_open;
    view.summary = NoteCountsText(counts);
    view.playlist_empty = playlist.empty();
    // Only the main thread adds or removes rows, so the row's texts outlive this frame's drawing.
    const int64_t frame = ImGui::GetFrameCount();
    const int64_t generation = TheNoteAttachmentStore().generation.load();
    for (NotesShotCard& card : view.cards) {
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(card.row));
        FillCardPicturesAndEarlier(loop, item, card, frame, generation);
        FillCardTrackerFacts(item, card);
        NoteEditTarget target;
        if (card.long_note) {
            target.whole = &item.notes;
        } else {
            target.buffer = item.note_edit_buffer.data();
            target.buffer_size = item.note_edit_buffer.size();
        }
        view.editors.push_back(target);
    }
    return view;
}

// A paint-over thumbnail's drawings, mirrored as the row shows its picture.
void DrawRowDrawings(int32_t row, int32_t frame, float x, float y, float width, float height) {
    std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
    if (!InRange(row)) return;
    const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
    const auto found = item.annotations.find(frame);
    if (found == item.annotations.end()) return;
    DrawStrokesThumbnail(ImGui::GetWindowDrawList(), found->second.strokes, x, y, width, height, item.flip_h, item.flip_v);
}

// The notes view's callbacks into the player: a frame's drawings and labels,
// the row's picture for the scrubbing header (NotesRowThumbnail), the tracker's
// statuses, the tracker strip and the dictation strip under a row's editor.
NotesViewHooks NotesHooks(PlayerLoop& loop) {
    NotesViewHooks hooks;
    hooks.draw_drawings = [&loop](int32_t row, int32_t frame, float x, float y, float w, float h) {
        DrawRowDrawings(row, frame, x, y, w, h);
        DrawFramePictureLabels(loop, row, frame, x, y, w, h);
    };
    hooks.picture_of_frame = NotesRowThumbnail;
    hooks.status_choices = [&loop](int32_t row) {
        return DrawTrackerStatusPill(row, false, loop.media_panel.window.row_hooks);
    };
    // The pipeline tool that sent the rows' identities is still connected.
    const bool pipeline_connected = loop.owner.ipc.IsClientConnected(loop.dispatch.tracking_client);
    hooks.draw_tracker_strip = [pipeline_connected] { DrawNotesTrackerStripInTab(pipeline_connected); };
    const float scale = loop.state.ui_scale > 0.0f ? loop.state.ui_scale : 1.0f;
    hooks.dictation_strip = [scale](int32_t row, float x, float y, float width) {
        DrawDictationStripOfRow(row, x, y, width, scale);
    };
    return hooks;
}

NoteTimelineFacts TimelineFacts(PlayerLoop& loop, int32_t row) {
    NoteTimelineFacts facts;
    facts.current_row = row == CurrentRowIndex();
    facts.in_point = loop.state.in_point;
    facts.out_point = loop.state.out_point;
    facts.frame_count = loop.facts.frame_count_a;
    return facts;
}

void SeekTo(PlayerLoop& loop, int32_t frame) {
    loop.state.current_frame = frame;
    SeekTrackA(loop, frame);
}

// Loads the row unless it is on screen; false when it could not be made current.
bool MakeCurrent(PlayerLoop& loop, int32_t row) {
    if (row != CurrentRowIndex()) RowLoader(loop, false)(row);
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
        if (!InRange(row) || status < 0 || status > 2) return;
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        if (item.status == status) return;
        item.status = status;
    }
    MarkReviewChanged(row);
    // Chosen here, the decision is this seat's own, as one chosen in the playlist.
    ShareRowDecision(playlist, row);
    playlist.AutoSave();
}

void PlayPassageInLoop(PlayerLoop& loop, int32_t row) {
    int32_t first = -1, last = -1, count = 0, kept_in = -1, kept_out = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (!InRange(row)) return;
        const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
        first = item.note_in;
        last = item.note_out;
        count = row == CurrentRowIndex() ? loop.facts.frame_count_a : item.duration;
        if (count <= 0) count = item.duration > 0 ? item.duration : last + 1;
        kept_in = item.in_frame;
        kept_out = item.out_frame;
    }
    if (first < 0 || last < first || last > 10'000'000 || count <= 0 || first >= count) return;
    last = std::min(last, count - 1);
    if (!MakeCurrent(loop, row)) {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (InRange(row)) {
            Playlist().at(static_cast<uint64_t>(row)).in_frame = kept_in;
            Playlist().at(static_cast<uint64_t>(row)).out_frame = kept_out;
        }
        return;
    }
    loop.state.in_point = first;
    loop.state.out_point = last;
    LoopNotePassage(PlaybackLoopSettings());
    SeekTo(loop, first);
    loop.state.reverse = false;
    loop.state.playing = true;
    KeepCommandedPlayingThroughSwitch(loop.state, loop.media, true);
    WriteDebugLog("[Notes] row " + std::to_string(row) + ": its note's passage plays in a loop (" +
                  std::to_string(first) + "-" + std::to_string(last) + ")");
}

// Clears the frame's drawings under the history rule, so Undo brings them
// back, and commits it like any other edit (autosave and session).
void DeletePaintOver(PlayerLoop& loop, int32_t row, int32_t frame) {
    // In a review session only the seat that drives clears drawings.
    const SessionState& session = loop.session;
    if (!LocalSeatDrives(session.session_active, session.participants, session.local.sender_id)) {
        WriteDebugLog("[Notes] a paint-over was not deleted: only the driving seat clears drawings in a session");
        return;
    }
    if (!MakeCurrent(loop, row)) return;
    bool cleared = false;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (!InRange(row)) return;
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
        if (!InRange(row)) return;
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
        if (!InRange(row)) return;
        const std::vector<GuestNote>& notes = Playlist().at(static_cast<uint64_t>(row)).guest_notes;
        if (guest < 0 || static_cast<size_t>(guest) >= notes.size()) return;
        const std::vector<NoteAttachment>& pictures = notes[static_cast<size_t>(guest)].attachments;
        if (index < 0 || static_cast<size_t>(index) >= pictures.size()) return;
        shown = pictures[static_cast<size_t>(index)];
    }
    if (shown.sha256.size() == 64) OpenNotePicture(shown);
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

void ApplyOffPlaylistRequests(PlayerLoop& loop, const NotesViewState& out) {
    if (out.off_fold_toggled) Last().off_fold_open = !Last().off_fold_open;
    if (!out.off_seek_key.empty() && !loop.facts.key_path_b.empty() &&
        out.off_seek_key == MediaKeyOf(loop.facts.key_path_b))
        SeekTo(loop, out.off_seek_frame);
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

// What the earlier notes of a card asked for: a picture shown full size, the
// notes opened or closed, an older page, or a failed page asked again.
void ApplyEarlierNotesViewOutput(PlayerLoop& loop, const NotesViewState& out) {
    if (out.earlier_picture_row >= 0)
        OpenEarlierFullPicture(loop, out.earlier_picture_row, out.earlier_picture_card, out.earlier_picture_index);
    if (out.earlier_heading_row >= 0) ToggleEarlierNotes(loop, out.earlier_heading_row);
    if (out.earlier_more_row >= 0) AskEarlierPage(loop, out.earlier_more_row, true, false);
    if (out.earlier_retry_row >= 0) AskEarlierPage(loop, out.earlier_retry_row, false, true);
}

void Apply(PlayerLoop& loop, const NotesViewState& out) {
    // The cards were drawn before the change: one more frame shows it.
    if (AskedAnything(out)) RequestMainLoopWake(WakeReason::Input);
    RememberDrawnRowNotesNotice(out.notice);
    if (out.notice.undo_pressed) UndoRemovedRow(loop);
    if (out.filter_changed) {
        InterfaceState().notes_only_annotated = out.filter_value;
        SaveSessionConfig(loop.state.current_frame);
    }
    if (out.edit_activated_row >= 0) SetNoteEditTarget(Playlist(), out.edit_activated_row);
    if (out.edited_row >= 0)
        SyncNoteRangeWithText(Playlist(), out.edited_row, TimelineFacts(loop, out.edited_row), out.edited_whole);
    if (out.status_row >= 0) SetDecision(out.status_row, out.status_value);
    if (out.activated_row >= 0 && InRange(out.activated_row)) RowLoader(loop, false)(out.activated_row);
    if (out.passage_loop_row >= 0) PlayPassageInLoop(loop, out.passage_loop_row);
    if (out.goto_row >= 0 && InRange(out.goto_row) && MakeCurrent(loop, out.goto_row)) SeekTo(loop, out.goto_frame);
    if (out.delete_paint_over_row >= 0) DeletePaintOver(loop, out.delete_paint_over_row, out.delete_paint_over_frame);
    if (out.paste_row >= 0) TheNotePictures().PasteNoteImage(Playlist(), out.paste_row);
    ApplyRowPictureRequest(out);
    if (out.export_requested) AskNotesFileExport(NotesFileFormat::Html, loop.state.current_frame);
    ApplyOffPlaylistRequests(loop, out);
    ApplyEarlierNotesViewOutput(loop, out);
}


std::string NoteTextOf(int32_t row) {
    std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
    return InRange(row) ? PlaylistItemNoteText(Playlist().at(static_cast<uint64_t>(row))) : std::string();
}

json EarlierCardsJson(const EarlierNotesViewInput& view) {
    json cards = json::array();
    for (const EarlierNotesViewInput::Card& card : view.cards)
        cards.push_back({{"kind", card.kind},
                         {"header", card.header},
                         {"text", card.text},
                         {"pictures_ready", std::count_if(card.pictures.begin(), card.pictures.end(),
                                                          [&view](const std::string& path) {
                                                              return EarlierThumbLookup(view.thumbnail, path).texture != 0;
                                                          })}});
    return cards;
}

json RectAt(const std::vector<ItemRect>& rects, size_t i) { return i < rects.size() ? ItemRectJson(rects[i]) : json(); }

json RectsJson(const std::vector<ItemRect>& rects) {
    json list = json::array();
    for (const ItemRect& rect : rects) list.push_back(ItemRectJson(rect));
    return list;
}

json RectsAt(const std::vector<std::vector<ItemRect>>& lists, size_t i) {
    return i < lists.size() ? RectsJson(lists[i]) : json::array();
}

bool HasSomethingToPublish(const PlaylistItem& row) {
    if (HasNonSpace(PlaylistItemNoteText(row)) || !row.attachments.empty()) return true;
    return std::any_of(row.annotations.begin(), row.annotations.end(),
                       [](const auto& frame) { return !frame.second.strokes.empty(); });
}

// Per playlist row, the publish state the tracker gives its notes; "" when
// there is nothing to publish or no site is connected.
json PublishMarks(const TrackerPublishSummary& summary, const std::vector<PlaylistItem>& rows) {
    json marks = json::array();
    for (size_t r = 0; r < rows.size(); ++r) {
        const auto state = std::find_if(summary.rows.begin(), summary.rows.end(),
                                         [r](const TrackerRowPublishState& row) { return row.row == static_cast<int32_t>(r); });
        std::string mark;
        if (summary.connected && HasSomethingToPublish(rows[r]) && state != summary.rows.end()) {
            if (!state->linked) mark = "not linked to a tracker shot";
            else if (state->note_published && !state->status_to_send) mark = "published";
            else mark = "to publish";
        }
        marks.push_back(mark);
    }
    return marks;
}

json TrackerJson(const TrackerPublishSummary& summary) {
    const TrackerPublishCounts counts = CountTrackerPublishRows(summary.rows, true);
    const json status = Tracker().StatusJson();
    return {{"entries", json::array()},
            {"state", TrackerConnectionLine(summary.connected, summary.site, summary.connecting)},
            {"can_publish", summary.can_publish},
            {"publish_why", summary.publish_why},
            {"summary", summary.connected ? PublishPlanText(counts, summary.site) : std::string()},
            {"error", status.value("last_error", json()).is_string() ? status["last_error"] : json("")},
            {"not_linked", summary.connected ? counts.not_linked : 0},
            {"not_linked_line", summary.connected ? NotLinkedLine(counts.not_linked) : std::string()}};
}

// The members of the tab's state that name what the view drew, each list
// paired with the cards by position.
void WriteViewMembers(const LastNotesView& last, json& report) {
    const NotesViewState& state = last.state;
    report["skinned"] = true;
    report["only_annotated"] = InterfaceState().notes_only_annotated;
    report["export"] = ItemRectJson(state.export_rect);
    report["list"] = ItemRectJson(state.list_rect);
    report["only"] = ItemRectJson(state.filter_rect);
    report["rows"] = state.rows;
    report["off_lines"] = state.off_lines;
    report["off_links"] = json::array();
    for (const std::vector<ItemRect>& links : state.off_link_rects) report["off_links"].push_back(RectsJson(links));
    report["off_deletes"] = RectsJson(state.off_delete_rects);
    report["off_fold"] = state.off_fold_drawn ? json{{"text", state.off_fold_text},
                                                     {"rect", ItemRectJson(state.off_fold_rect)},
                                                     {"open", state.off_fold_open}}
                                              : json();
    report["empty_line"] = state.empty_text_shown;
    report["guest_note_images"] = RectsJson(state.guest_image_rects);
    report["guest_notes"] = RectsJson(state.guest_note_rects);
    report["earlier_pictures"] = json::array();
    for (size_t i = 0; i < state.earlier_picture_rects.size() && i < state.earlier_picture_keys.size(); ++i)
        report["earlier_pictures"].push_back({{"row", state.earlier_picture_keys[i][0]},
                                              {"card", state.earlier_picture_keys[i][1]},
                                              {"picture", state.earlier_picture_keys[i][2]},
                                              {"rect", ItemRectJson(state.earlier_picture_rects[i])}});
    const EarlierThumbnailCache& thumbnails = TheEarlierThumbnailCache();
    report["earlier_pictures_failed"] = thumbnails.CountInState(kEarlierThumbFailed);
    report["earlier_thumbnails"] = {{"pending", thumbnails.Pending()},
                                    {"ready", thumbnails.CountInState(kEarlierThumbReady)},
                                    {"failed", thumbnails.CountInState(kEarlierThumbFailed)}};
    report["ranges"] = json::array();
    report["earlier"] = json::array();
    report["links"] = json::array();
    for (size_t i = 0; i < state.rows.size(); ++i) {
        if (i < state.passage_rects.size() && state.passage_rects[i].drawn)
            report["ranges"].push_back({{"row", state.rows[i]}, {"rect", ItemRectJson(state.passage_rects[i])}});
        if (i < state.earlier_heading_rects.size() && state.earlier_heading_rects[i].drawn)
            report["earlier"].push_back({{"row", state.rows[i]}, {"head", ItemRectJson(state.earlier_heading_rects[i])}});
        report["links"].push_back({{"text", ""}, {"rect", nullptr}});
    }
}

// Whether the row's timeline thumbnails hold the picture its card shows for `frame`.
bool RowPictureMade(int32_t row, int32_t frame) {
    std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
    if (!InRange(row)) return false;
    const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
    const auto layer = item.timeline_textures.find(0);
    if (layer == item.timeline_textures.end()) return false;
    const auto found = layer->second.find(NotesRowThumbnailFrame(frame, item.is_video, item.duration));
    return found != layer->second.end() && found->second != 0;
}

// The card members named as the view draws them, added beside the older ones.
void AddCardMembers(const NotesViewState& state, size_t i, json& card) {
    card["field"] = RectAt(state.editor_rects, i);
    card["mark"] = nullptr;
    card["paints"] = RectsAt(state.thumbnail_rects, i);
    card["crosses"] = RectsAt(state.cross_rects, i);
    card["images"] = RectsAt(state.picture_rects, i);
    card["image_crosses"] = RectsAt(state.picture_cross_rects, i);
    if (i < state.row_pictures.size()) {
        const NotesRowPicture& picture = state.row_pictures[i];
        card["row_picture"] = {{"rect", ItemRectJson(picture.rect)},
                               {"frame", picture.frame},
                               {"shown", picture.texture != 0},
                               {"made", i < state.rows.size() && RowPictureMade(state.rows[i], picture.frame)},
                               {"scrubbed", picture.hovered}};
    }
    if (i < state.picture_rects.size() && !state.picture_rects[i].empty())
        card["image_refusal"] = RectAt(state.image_refusal_rects, i);
}

}  // namespace

void DrawReviewNotesTab(PlayerLoop& loop) {
    LastNotesView& last = Last();
    const bool open = BeginThemedTabItem("Review Notes", nullptr, 0);
    last.tab = LastItemRect();
    if (!open) {
        last.shown = false;
        return;
    }
    PanelTabBarHeader("##TabBody");
    if (!Playlist().empty()) DrawNotesDecisionBar(loop.state.ui_scale);
    const NotesShotView view = BuildView(loop);
    const NotesViewState out = DrawNotesView(view, NotesHooks(loop));
    TrimEarlierThumbnails(ImGui::GetFrameCount());
    ApplyProposalDecisions(loop);
    ClosePanelTabBody();
    EndThemedTabItem();
    last.shown = true;
    last.frame = ImGui::GetFrameCount();
    last.state = out;
    last.cards = view.cards;
    last.drop_zones.clear();
    for (size_t i = 0; i < out.visible_editor_rects.size() && i < out.rows.size(); ++i)
        RegisterNoteDropZone(out.visible_editor_rects[i], out.rows[i]);
    Apply(loop, out);
}

uint32_t UploadPixels(const NoteSendJobResult& done) {
    return UploadRgbaTexture(done.pixels, done.width, done.height);
}

void UploadImageTextures() {
    // What the note-images thread has to tell the reviewer.
    for (const NoteImageNotice& notice : TakeNoteImageNotices()) {
        WriteDebugLog("[Notes] " + notice.text);
        ShowPlaylistNotice(notice.text);
    }
    NotePictures& pictures = TheNotePictures();
    for (const NoteSendJobResult& result : TakeNoteImageResults()) {
        if (result.kind == kNoteSendAddFile || result.kind == kNoteSendAddBytes || result.kind == kNoteSendPaste) {
            const AttachmentRefusal refusal = pictures.ApplyNoteImageAddResult(Playlist(), result);
            if (refusal != AttachmentRefusal::kNone)
                WriteDebugLog("[Notes] a picture for row " + std::to_string(result.row) + " was refused: " +
                              AttachmentRefusalMessage(refusal));
        } else if (result.kind == kNoteSendThumbnail) {
            pictures.ApplyThumbnail(result, UploadPixels);
        } else if (result.kind == kNoteSendFullPicture) {
            ApplyFullNotePicture(result, UploadPixels);
        }
    }
    for (const FittedPicture& picture : ThePreviewPictureLoader().TakeFinished()) {
        if (picture.full) ApplyEarlierFullPicture(picture);
        else ApplyEarlierPicture(picture);
    }
    pictures.Trim(ImGui::GetFrameCount());
}

void ResetEarlierNotes(earlier_notes::EarlierNotesStore& store, nlohmann::json* closing) {
    json event = store.CloseAllEarlierNotes();
    TheEarlierThumbnailCache().Clear(QueueTextureDelete);
    ResetEarlierFullPicture(Last().earlier_full);
    // A full picture still being read belongs to the view just reset.
    ThePreviewPictureLoader().PurgeMarked();
    if (closing != nullptr) *closing = std::move(event);
}

void ForgetEarlierNotesOfPlaylist(PlayerLoop& loop) {
    // The tool hears which shots it may stop watching; nothing of the old rows stays.
    json closing;
    ResetEarlierNotes(earlier_notes::TheEarlierNotesStore(), &closing);
    SendEvent(loop, closing);
}

void RetryFailedEarlierPictures() { TheEarlierThumbnailCache().ForgetFailed(); }

bool PicturePreviewOpen() { return Last().earlier_full.state != 0; }

std::string EarlierFullPictureReportText() {
    const LastNotesView& last = Last();
    return JsonText(EarlierFullPictureStateJson(last.earlier_full, last.earlier_full_drawn));
}

void RegisterNoteDropZone(const ItemRect& field, int32_t row) {
    if (!field.drawn || row < 0) return;
    const uint64_t frame = static_cast<uint64_t>(ImGui::GetFrameCount());
    std::vector<NoteAttachmentZone>& zones = Last().drop_zones;
    std::erase_if(zones, [frame](const NoteAttachmentZone& zone) { return zone.frame < frame; });
    zones.push_back({{field.min_x, field.min_y, field.max_x, field.max_y}, row, frame});
}

nlohmann::json NoteAttachmentsStateJson() {
    json state = TheNotePictures().StateJson(Playlist());
    state["view"] = NotePictureViewerJson();
    // The note fields a dropped file would go to, in window pixels.
    json targets = json::array();
    const uint64_t frame = static_cast<uint64_t>(ImGui::GetFrameCount());
    for (const NoteAttachmentZone& zone : Last().drop_zones)
        if (zone.frame + 1 >= frame)
            targets.push_back({{"row", zone.row}, {"field", {zone.rect.x0, zone.rect.y0, zone.rect.x1, zone.rect.y1}}});
    state["drop_targets"] = targets;
    state["relay"] = NoteRelayStateJson();
    return state;
}

void RunEarlierFullPictureModal() {
    LastNotesView& shown = Last();
    // Once more after the state went back to 0, so the modal closes whole.
    if (shown.earlier_full.state == 0 && !shown.earlier_full_drawn.shown) return;
    shown.earlier_full_drawn = DrawEarlierFullPicture(shown.earlier_full);
    if (!shown.earlier_full_drawn.closed) return;
    ResetEarlierFullPicture(shown.earlier_full);
    // A full picture still on its way or not yet taken is of no use any more.
    ThePreviewPictureLoader().PurgeMarked();
}

void RunNotesWindows(PlayerLoop& loop) {
    DrawNotePictureViewer(loop.state.ui_scale);
    RunNotesFileExportedWindow(loop.state.ui_scale);
    DeleteNotesRequest& request = TheDeleteNotesRequest();
    const bool open = std::exchange(request.requested, false);
    LastNotesView& last = Last();
    last.question = DrawDeleteClipNotesModal(open, request.question, loop.state.ui_scale);
    if (last.question.shown) last.question_frame = ImGui::GetFrameCount();
    if (!last.question.delete_pressed) return;
    // No note editor may keep the old text in its own copy.
    ImGui::ClearActiveID();
    DeleteClipNotes(Playlist(), request.key);
}

void ConnectReviewNotes(PlayerLoop& loop) {
    loop.media_panel.window.menu_hooks.delete_notes = [](int32_t row) {
        RequestDeleteNotesOfRow(Playlist(), row, TheDeleteNotesRequest());
    };
    // Picture files dropped on a card's note field go to that note.
    WindowDropHooks& drop = loop.media_panel.drop_hooks;
    // The fields were recorded in window pixels; a drop's point is on the screen.
    drop.note_attachment_zones = [&loop] {
        std::vector<NoteAttachmentZone> zones = Last().drop_zones;
        const DropWindowFacts window = ReadDropWindowFacts(loop.window);
        for (NoteAttachmentZone& zone : zones) {
            zone.rect.x0 += window.window_position.x;
            zone.rect.x1 += window.window_position.x;
            zone.rect.y0 += window.window_position.y;
            zone.rect.y1 += window.window_position.y;
        }
        return zones;
    };
    drop.interface_frame = [] { return static_cast<uint64_t>(ImGui::GetFrameCount()); };
    drop.queue_note_attachment = [](int32_t row, const std::string& path) {
        TheNotePictures().QueueNoteImageFile(Playlist(), row, path);
    };
    ConnectedLoop() = &loop;
}

void DrawNotePassageOnStrip(const TimelineStripCall& call, int32_t slot, float top, float bottom) {
    const int32_t row = CurrentRowIndex();
    NotePassage passage;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (InRange(row)) passage = {Playlist().at(static_cast<uint64_t>(row)).note_in,
                                     Playlist().at(static_cast<uint64_t>(row)).note_out};
    }
    const NotePassageBand band = NotePassageSpan(passage, call.frame_count, call.strip.x0, call.strip.Width(), call.scale);
    PlayerLoop* loop = ConnectedLoop();
    if (DrawNotePassageBand(ImGui::GetWindowDrawList(), band, top, bottom, slot, loop == nullptr) && loop)
        PlayPassageInLoop(*loop, row);
}

void AddDeleteNotesReport(json& media_notes, const PlayerLoop& loop) {
    const LastNotesView& last = Last();
    const int64_t now = ImGui::GetFrameCount();
    const PlaylistRowMenuRecord& menu = loop.media_panel.window.menu_record;
    const bool menu_recent = menu.frame >= 0 && now - menu.frame < 2;
    media_notes["menu_entry"] = menu_recent ? ItemRectJson(menu.delete_notes) : json();
    const bool open = last.question.shown && last.question_frame >= 0 && now - last.question_frame < 3;
    media_notes["delete_dialog"] = {{"open", open},
                                    {"question", SanitizeUtf8(TheDeleteNotesRequest().question)},
                                    {"delete", ItemRectJson(last.question.delete_rect)},
                                    {"cancel", ItemRectJson(last.question.cancel_rect)}};
}

json ReviewNotesStateReport(const PlayerLoop& loop) {
    const LastNotesView& last = Last();
    const int64_t now = ImGui::GetFrameCount();
    json report = {{"tab", ItemRectJson(last.tab)}, {"shown", last.shown}, {"frame", last.frame}};
    report["delete_question"] = {{"shown", last.question.shown && last.question_frame + 1 >= now},
                                 {"delete", ItemRectJson(last.question.delete_rect)},
                                 {"cancel", ItemRectJson(last.question.cancel_rect)}};
    report["row_menu"] = PlaylistRowMenuStatusJson(loop.media_panel.window.menu_record, now);
    report["earlier_markers"] = EarlierNoteMarkersJson();
    json rows = json::array();
    for (const PlaylistPanelLayout& layout : PlaylistPanelLayouts())
        for (const PlaylistPanelRowLayout& row : layout.rows)
            rows.push_back({{"row", row.row_index},
                            {"rect", ItemRectJson(row.row_rect)},
                            {"in_view", row.in_view},
                            {"pill", ItemRectJson(row.pill_rect)}});
    report["playlist_rows"] = rows;
    // The playlist tab's decision bar, in its order: Not Approved, Pending, Approved.
    json bar = json::array();
    for (const PlaylistPanelLayout& layout : PlaylistPanelLayouts()) {
        const DecisionSummaryOutput& drawn = layout.decision_bar;
        if (!drawn.approved.drawn || !bar.empty()) continue;
        for (const SessionUiRect& r : {drawn.not_approved, drawn.pending, drawn.approved})
            bar.push_back(ItemRectJson(ItemRect{r.x0, r.y0, r.x1, r.y1, r.drawn}));
    }
    report["decision_bar"] = bar;
    // The playlist tab's decision filter: its chips (All, Pending, Not Approved, Approved) and its word.
    json chips = json::array();
    for (const PlaylistPanelLayout& layout : PlaylistPanelLayouts()) {
        if (!chips.empty()) break;
        for (const SessionUiRect& r : layout.chip_rects) chips.push_back(ItemRectJson(ItemRect{r.x0, r.y0, r.x1, r.y1, r.drawn}));
        report["filter_word"] = DecisionFilterWord(layout.status_filter);
    }
    report["filter_chips"] = chips;
    report["summary_bar"] = NotesDecisionBarJson();
    const PassageBandRecord band = NotePassageBandRecord(0);
    report["timeline_passage"] = band.frame + 1 >= now ? ItemRectJson(band.rect) : json();
    report["tracker"] = NotesTrackerStripReport();
    // The strip's controls also stand on their own, where scripts click them.
    static constexpr std::pair<const char*, const char*> kStripControls[] = {
        {"tracker_list", "combo"}, {"connect", "connect"},      {"publish", "publish"},
        {"settings", "settings"},  {"tracker_state", "status"}, {"publish_n", "quick"},
        {"finish_review", "finish"}};
    for (const auto& [key, member] : kStripControls)
        report[key] = report["tracker"].is_object() ? report["tracker"][member] : json();
    const NotesFileExportedView& exported = TheNotesFileExported();
    const NotesFileExportedDrawn& exported_drawn = LastNotesFileExportedDrawn();
    report["exported"] = {{"shown", exported.open && exported_drawn.shown},
                          {"path", exported.path},
                          {"error", exported.error},
                          {"missing", MissingPictureLines(exported.missing)},
                          {"open", ItemRectJson(exported_drawn.open_rect)},
                          {"show_in_folder", ItemRectJson(exported_drawn.folder_rect)},
                          {"copy_path", ItemRectJson(exported_drawn.copy_rect)},
                          {"close", ItemRectJson(exported_drawn.close_rect)}};
    if (!last.shown) return report;
    const NotesViewState& state = last.state;
    report["filter"] = ItemRectJson(state.filter_rect);
    report["empty_text_shown"] = state.empty_text_shown;
    report["active_editor_row"] = state.active_editor_row;
    json cards = json::array();
    for (size_t i = 0; i < last.cards.size(); ++i) {
        const NotesShotCard& card = last.cards[i];
        json pictures = json::array();
        for (const NotePictureEntry& picture : card.pictures) pictures.push_back(picture.sha256);
        json picture_rects = json::array();
        if (i < state.picture_rects.size())
            for (const ItemRect& rect : state.picture_rects[i]) picture_rects.push_back(ItemRectJson(rect));
        json paint_overs = json::array();
        for (const PaintOverThumb& thumb : card.paint_overs) paint_overs.push_back(thumb.frame);
        cards.push_back({{"row", card.row},
                         {"note", NoteTextOf(card.row)},
                         {"title", card.title},
                         {"summary", card.summary},
                         {"no_notes_yet", card.no_notes_yet},
                         {"status", card.status},
                         {"passage", card.passage_text},
                         {"tracker_text", card.tracker_text},
                         {"publish_state", card.publish_state},
                         {"pictures", pictures},
                         {"picture_rects", picture_rects},
                         {"paint_overs", paint_overs},
                         {"card", RectAt(state.card_rects, i)},
                         {"header", RectAt(state.header_rects, i)},
                         {"editor", RectAt(state.editor_rects, i)},
                         {"visible_editor", RectAt(state.visible_editor_rects, i)},
                         {"pill", RectAt(state.pill_rects, i)},
                         {"passage_rect", RectAt(state.passage_rects, i)},
                         {"earlier_offered", card.earlier_offered},
                         {"earlier_heading", card.earlier_heading},
                         {"earlier_status", card.earlier.status},
                         {"earlier_cards", EarlierCardsJson(card.earlier)},
                         {"earlier_head_rect", RectAt(state.earlier_heading_rects, i)}});
        AddCardMembers(state, i, cards.back());
    }
    report["cards"] = cards;
    report["row_picture_requests"] = NotesRowThumbnailRequests();
    WriteViewMembers(last, report);
    std::vector<PlaylistItem> playlist_rows;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        playlist_rows = Playlist().rows();
    }
    const TrackerPublishSummary summary = TrackerPublishSummaryNow(Tracker(), playlist_rows);
    report["marks"] = PublishMarks(summary, playlist_rows);
    // The summary's words, with the strip's controls when it was drawn.
    json tracker = TrackerJson(summary);
    if (const json strip = NotesTrackerStripReport(); strip.is_object()) tracker.update(strip);
    report["tracker"] = tracker;
    return report;
}

void DeleteRowPaintOver(PlayerLoop& loop, int32_t row, int32_t frame) { DeletePaintOver(loop, row, frame); }

void PlayRowPassageInLoop(PlayerLoop& loop, int32_t row) { PlayPassageInLoop(loop, row); }

// The Essential inspector shows the same earlier notes as the tab: one
// store, one open flag per shot, the same requests to the pipeline tool.
void FillRowCardPicturesAndEarlier(const PlayerLoop& loop, const PlaylistItem& item, NotesShotCard& card) {
    FillCardPicturesAndEarlier(loop, item, card, ImGui::GetFrameCount(), TheNoteAttachmentStore().generation.load());
}
void ApplyRowPictureRequest(const NotesViewState& out) {
    if (out.picture_row >= 0 && out.picture_guest >= 0) OpenGuestPicture(out.picture_row, out.picture_guest, out.picture_open);
    else if (out.picture_row >= 0) ApplyPictureRequest(out.picture_row, out.picture_open, out.picture_remove);
}
void ToggleRowEarlierNotes(PlayerLoop& loop, int32_t row) { ToggleEarlierNotes(loop, row); }
void AskRowEarlierNotesPage(PlayerLoop& loop, int32_t row, bool older, bool retry) {
    AskEarlierPage(loop, row, older, retry);
}
void OpenRowEarlierPicture(PlayerLoop& loop, int32_t row, int32_t card_index, int32_t picture_index) {
    OpenEarlierFullPicture(loop, row, card_index, picture_index);
}
