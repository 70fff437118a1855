/*
 * Draws the playlist's notes as cards and carries out what the reviewer asks for on them; it also
 * runs the notes' dialogs, the passage band on the timeline and the automation report. A frame has
 * two halves: BuildView gathers the cards under the row lock and the view draws them and returns
 * its requests, then Apply changes rows, loads clips or seeks once the drawing is over. Pictures
 * are asked of the note-images thread, and PumpNotePictures hands its results on to become
 * textures. The last drawn view stays in a static record, which ReviewNotesReportText reads.
 */
#include "app/loop/review_notes_tab.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include <imgui.h>
#include <imgui_internal.h>
#include <nlohmann/json.hpp>

#include "app/loop/player_loop.h"
#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "model/playlist_item_note.h"
#include "playback/playlist_access.h"
#include "playlist/playlist_manager.h"
#include "playlist/playlist_manager_unsaved_changes.h"
#include "review/annotations/frame_drawings.h"
#include "app/loop/media_panel_window.h"
#include "app/loop/frame_change_events.h"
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
#include "ui/toolkit/image_texture_cache.h"
#include "ui/toolkit/texture_upload.h"
#include "ui/media_panel/playlist_panel_layout.h"
#include "review/notes/notes_view.h"
#include "settings/interface_state_store.h"
#include "settings/preference_store.h"
#include "settings/session_config.h"
#include "ui/themed_tabs.h"

namespace {

using nlohmann::json;

// What the tab drew last, for the automation report.
struct LastNotesView {
    ItemRect tab;
    bool shown = false;
    // Keeps the number of the last frame drawn even after the tab is hidden; "shown" tells whether
    // the tab is still in front.
    int32_t frame = -1;
    NotesViewState state;
    std::vector<NotesShotCard> cards;
    DeleteNotesQuestionOutput question;
    // The frame in which the delete question was last on screen, so that the report can tell a
    // current question from an old one.
    int32_t question_frame = -1;
};

LastNotesView& Last() {
    static LastNotesView last;
    return last;
}

// The player the timeline's band plays passages in; set once when it is joined.
PlayerLoop*& ConnectedLoop() {
    // Null until ConnectReviewNotes has run; the band on the timeline can be drawn before that but
    // starts nothing.
    static PlayerLoop* loop = nullptr;
    return loop;
}

// Takes no lock itself: a caller that goes on to read the row holds RowMutex over both the check
// and the reading.
bool InRange(int32_t row) { return row >= 0 && static_cast<uint64_t>(row) < Playlist().size(); }

// Earlier notes come from the pipeline tool that gave the row its tracking
// identities; a tracker's own rows have theirs elsewhere.
bool OffersEarlierNotes(const PlayerLoop& loop, const PlaylistItem& item) {
    return loop.dispatch.pipeline_connection != 0 && TrackingHasAny(item.x_tracking) &&
           item.x_tracking.tracker_kind.empty();
}

// Earlier-note pictures asked of the note-images thread, by path; the
// textures live in the panel picture cache, which keeps the 64 drawn last.
std::map<std::string, bool>& AskedEarlierPictures() {
    // False means the result is still awaited, true that it failed; either keeps the path from
    // being asked for again. Success removes the entry, so a texture the cache drops later can be
    // asked for anew.
    static std::map<std::string, bool> asked;  // path to "failed"
    return asked;
}

// Returns 0 while the picture is awaited or after it failed. The first call for a path submits the
// job, so merely drawing a card is what fetches its pictures.
uint32_t EarlierPictureTexture(const std::string& path) {
    auto& entries = PanelPictureTextureCache().Entries();
    const auto found = entries.find(path);
    if (found != entries.end() && found->second.state == kImageTextureLoaded) {
        // Marks the texture as used in this frame, which keeps it among the last drawn when the
        // cache is trimmed.
        found->second.last_used_frame = ImGui::GetFrameCount();
        return found->second.texture;
    }
    if (AskedEarlierPictures().count(path)) return 0;
    NoteSendJob job;
    job.kind = kNoteSendEarlierPicture;
    job.first_text = path;
    job.row_path = path;  // comes back with the result as its key
    // A job that could not be submitted is marked as failed at once, since no result would ever
    // come back for it.
    AskedEarlierPictures()[path] = !SubmitNoteImageJob(std::move(job));
    return 0;
}

void ApplyEarlierPicture(const NoteSendJobResult& result) {
    // A result without pixels and a failed upload both end as texture 0, and so as a failed
    // picture.
    const uint32_t texture = result.pixels.empty() ? 0 : UploadRgbaTexture(result.pixels, result.width, result.height);
    if (texture == 0) {
        AskedEarlierPictures()[result.row_path] = true;
        return;
    }
    ImageTextureEntry& entry = PanelPictureTextureCache().Entries()[result.row_path];
    entry.state = kImageTextureLoaded;
    entry.texture = texture;
    entry.last_used_frame = ImGui::GetFrameCount();
    AskedEarlierPictures().erase(result.row_path);
}

EarlierNotesView EarlierViewOf(const earlier_notes::EarlierNotesEntry* entry) {
    EarlierNotesView view;
    view.status = earlier_notes::EarlierNotesStatusText(entry);
    // Without an entry the view carries only the status text, and neither older notes nor a retry
    // is offered.
    if (entry == nullptr) return view;
    static const char* const kVerdicts[] = {"Pending", "Approved", "Not Approved"};
    for (const earlier_notes::EarlierCard& card : entry->cards) {
        EarlierNotesView::Card shown;
        shown.header = card.header;
        shown.kind = card.kind == 1 ? "Correction" : "Note";
        // The verdict indexes the table, so anything outside 0 to 2 adds nothing. Kind 1 with
        // verdict 1 reads "Correction · Approved"; kind 0 with verdict -1 reads just "Note".
        if (card.verdict >= 0 && card.verdict <= 2) shown.kind += std::string(" \u00b7 ") + kVerdicts[card.verdict];
        shown.text = card.text;
        shown.replies = card.replies_text;
        shown.done = card.done;
        for (const earlier_notes::EarlierThumbnail& thumbnail : card.thumbnails) {
            // A picture that is not ready still adds its 0, so pictures and labels keep the same
            // index.
            shown.pictures.push_back(EarlierPictureTexture(thumbnail.path));
            shown.picture_labels.push_back(thumbnail.label);
        }
        view.cards.push_back(std::move(shown));
    }
    // Older notes are offered only when a page has loaded, no request is running, the last one
    // went well, a cursor for the next page exists and the card limit is not reached.
    view.offer_older = entry->loaded && !entry->loading && entry->state == 0 && !entry->next_cursor.empty() &&
                       entry->cards.size() < earlier_notes::kMostHeldCards;
    view.offer_retry = !entry->key.empty() && !entry->loading && entry->state != 0;
    // The counterpart of offer_older: more pages exist but the limit is reached, so the two are
    // never true together.
    view.oldest_stay = entry->cards.size() >= earlier_notes::kMostHeldCards && !entry->next_cursor.empty();
    return view;
}

void FillEarlierNotes(const PlayerLoop& loop, const PlaylistItem& item, NotesShotCard& card) {
    card.earlier_offered = OffersEarlierNotes(loop, item);
    if (!card.earlier_offered) return;
    const earlier_notes::EarlierNotesEntry* entry = earlier_notes::TheEarlierNotesStore().Find(item.path);
    card.earlier_shown = entry != nullptr && entry->shown_in_notes_tab;
    card.earlier_heading = earlier_notes::EarlierNotesHeading(entry);
    // The cards are built only for an open section, so a closed one asks for no pictures; its
    // heading is filled in either way.
    if (card.earlier_shown) card.earlier = EarlierViewOf(entry);
}

void SendEvent(PlayerLoop& loop, const json& event) {
    // The store's calls may come back with a null event, which means there is nothing to tell the
    // tool.
    if (event.is_null()) return;
    // Paths and texts may hold bytes that are not valid UTF-8. The replace handler puts a
    // substitute character there, where the default one would throw.
    AutomationEventSender(&loop.owner.ipc)(event.dump(-1, ' ', false, json::error_handler_t::replace));
}

// The row's path and "x_tracking" as the request carries them; false out of range.
bool RowForEarlierNotes(int32_t row, std::string& path, json& x_tracking) {
    std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
    if (!InRange(row)) return false;
    const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
    // Copied out so that the lock is released before the store and the event sender are used.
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
        // The flag goes down first: CollectClosed is given no path, so it has only the store's own
        // state to tell what was closed.
        entry->shown_in_notes_tab = false;
        SendEvent(loop, store.CollectClosed());
        return;
    }
    SendEvent(loop, store.Open(path, row, x_tracking, RequestClockSeconds()));
    // Looked up again after Open, because the pointer found above may be null for a path opened
    // for the first time. This relies on Open leaving an entry for the path.
    store.Find(path)->shown_in_notes_tab = true;
}

void AskEarlierPage(PlayerLoop& loop, int32_t row, bool older, bool retry) {
    std::string path;
    json x_tracking;
    if (!RowForEarlierNotes(row, path, x_tracking)) return;
    SendEvent(loop, earlier_notes::TheEarlierNotesStore().RequestPage(path, row, x_tracking, older, retry,
                                                                      RequestClockSeconds()));
}

// Holds the row lock until it returns, so cards, counts and edit targets all describe one state of
// the playlist. The editors list gets one target per card, in the same order.
NotesShotView BuildView(PlayerLoop& loop) {
    NotesShotView view;
    view.scale = loop.state.ui_scale > 0.0f ? loop.state.ui_scale : 1.0f;
    view.only_annotated = InterfaceState().notes_only_annotated;
    PlaylistManager& playlist = Playlist();
    NotesCardsInput input;
    input.current_row = CurrentRowIndex();
    input.only_annotated = view.only_annotated;
    input.default_start_number = Preferences().default_start_number;
    NotesCounts counts;
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    view.cards = BuildNotesShotCards(playlist, input, &counts);
    view.summary = NoteCountsText(counts);
    view.playlist_empty = playlist.empty();
    // Only the main thread adds or removes rows, so the row's texts outlive this frame's drawing.
    const int64_t frame = ImGui::GetFrameCount();
    // Read once, so every thumbnail of this frame is looked up against the same generation.
    const int64_t generation = TheNoteAttachmentStore().generation.load();
    for (NotesShotCard& card : view.cards) {
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(card.row));
        // The card's pictures and the row's attachments are paired by index; the loop ends with
        // the shorter list.
        for (size_t i = 0; i < card.pictures.size() && i < item.attachments.size(); ++i)
            card.pictures[i].texture = TheNotePictures().ThumbnailOf(item.attachments[i], frame, generation);
        card.image_refusal = TheNotePictures().RefusalText(playlist, card.row);
        FillEarlierNotes(loop, item, card);
        NoteEditTarget target;
        // A long note is edited in the row's own string, a short one in the row's fixed buffer.
        // Both targets point into the row itself, so what is typed lands there without being
        // copied back.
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
    // BuildView's lock is gone by the time the view calls this hook, so the row is locked and
    // checked again here.
    std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
    if (!InRange(row)) return;
    const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
    const auto found = item.annotations.find(frame);
    if (found == item.annotations.end()) return;
    DrawStrokesThumbnail(ImGui::GetWindowDrawList(), found->second.strokes, x, y, width, height, item.flip_h, item.flip_v);
}

// The in and out points and the frame count are those of the clip on screen; current_row tells
// whether they belong to the row in question.
NoteTimelineFacts TimelineFacts(PlayerLoop& loop, int32_t row) {
    NoteTimelineFacts facts;
    facts.current_row = row == CurrentRowIndex();
    facts.in_point = loop.state.in_point;
    facts.out_point = loop.state.out_point;
    facts.frame_count = loop.facts.frame_count_a;
    return facts;
}

void SeekTo(PlayerLoop& loop, int32_t frame) {
    // The playhead is set even when no seek hook is connected.
    loop.state.current_frame = frame;
    if (loop.command_hooks.seek_track_a) loop.command_hooks.seek_track_a(frame);
}

// Loads the row unless it is on screen; false when it could not be made current.
bool MakeCurrent(PlayerLoop& loop, int32_t row) {
    if (row != CurrentRowIndex()) RowLoader(loop, false)(row);
    // The row is asked for again after the load, as the load may not have taken place.
    return row == CurrentRowIndex();
}

void SetDecision(int32_t row, int32_t status) {
    PlaylistManager& playlist = Playlist();
    {
        std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
        if (!InRange(row) || status < 0 || status > 2) return;
        PlaylistItem& item = playlist.at(static_cast<uint64_t>(row));
        // Choosing the status the row already has returns here, so it neither marks the playlist
        // as changed nor saves it.
        if (item.status == status) return;
        item.status = status;
    }
    // The counts, the row's mark and the dirty flag are set before AutoSave is called, and the row
    // lock has been released by then.
    UnsavedChanges& changes = PlaylistUnsavedChanges();
    ++changes.row_change_count;
    ++changes.change_count;
    changes.MarkItem(static_cast<uint64_t>(row));
    changes.dirty = 1;
    playlist.AutoSave();
}

// Everything needed from the row is read under one lock and checked before anything is loaded, so
// a note without a usable passage leaves the player as it is.
void PlayPassageInLoop(PlayerLoop& loop, int32_t row) {
    int32_t first = -1, last = -1, count = 0, kept_in = -1, kept_out = -1;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (!InRange(row)) return;
        const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
        first = item.note_in;
        last = item.note_out;
        // The clip on screen has its frame count in the loop; any other row offers only its stored
        // duration. If neither is known, the count becomes last + 1, so a passage of 10-40 gets 41
        // frames and is not cut.
        count = row == CurrentRowIndex() ? loop.facts.frame_count_a : item.duration;
        if (count <= 0) count = item.duration > 0 ? item.duration : last + 1;
        kept_in = item.in_frame;
        kept_out = item.out_frame;
    }
    if (first < 0 || last < first || last > 10'000'000 || count <= 0 || first >= count) return;
    // A passage of 90-150 in a clip of 100 frames plays 90-99; one that starts at 100 or later was
    // turned away above.
    last = std::min(last, count - 1);
    if (!MakeCurrent(loop, row)) {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (InRange(row)) {
            // The attempt to load may have changed the row's own in and out points; a row that did
            // not come on screen gets back those read before.
            Playlist().at(static_cast<uint64_t>(row)).in_frame = kept_in;
            Playlist().at(static_cast<uint64_t>(row)).out_frame = kept_out;
        }
        return;
    }
    // Set only once the row is on screen, since these points apply to the clip being played. They
    // replace whatever range was set there.
    loop.state.in_point = first;
    loop.state.out_point = last;
    // Ping-pong already repeats the range and is kept; any other mode changes to looping the one
    // clip.
    if (loop.state.loop_mode != LoopMode::SingleVideo && loop.state.loop_mode != LoopMode::PingPong)
        loop.state.loop_mode = LoopMode::SingleVideo;
    SeekTo(loop, first);
    loop.state.reverse = false;
    loop.state.playing = true;
    if (loop.command_hooks.playing_commanded) loop.command_hooks.playing_commanded(true);
    WriteDebugLog("[Notes] row " + std::to_string(row) + ": its note's passage plays in a loop (" +
                  std::to_string(first) + "-" + std::to_string(last) + ")");
}

// Clears the frame's drawings under the history rule, so Undo brings them
// back, and commits it like any other edit (autosave and session).
void DeletePaintOver(PlayerLoop& loop, int32_t row, int32_t frame) {
    // The row must be on screen first, because the commit below is given a frame but no row.
    if (!MakeCurrent(loop, row)) return;
    bool cleared = false;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (!InRange(row)) return;
        DrawingsMap& drawings = Playlist().at(static_cast<uint64_t>(row)).annotations;
        const auto found = drawings.find(frame);
        // Stays false when the frame has no drawings or nothing was cleared, and then nothing is
        // committed.
        cleared = found != drawings.end() && ClearFrameStrokes(found->second);
    }
    if (cleared) CommitFrameDrawings(0, frame, true);
}

// A card's picture opened large (on the list as it was), or taken off its note.
void ApplyPictureRequest(int32_t row, int32_t open, int32_t remove) {
    // A copy, so the viewer can be opened after the lock is released and does not depend on the
    // list that the removal below changes.
    NoteAttachment shown;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (!InRange(row)) return;
        const std::vector<NoteAttachment>& pictures = Playlist().at(static_cast<uint64_t>(row)).attachments;
        if (open >= 0 && static_cast<size_t>(open) < pictures.size()) shown = pictures[static_cast<size_t>(open)];
    }
    // An empty hash means no picture was asked for, or the index lay outside the list.
    if (!shown.sha256.empty()) OpenNotePicture(shown);
    if (remove >= 0) TheNotePictures().RemovePicture(Playlist(), row, remove);
}

// Whether the reviewer asked for anything this frame.
bool AskedAnything(const NotesViewState& out) {
    // The row fields use a negative value for "nothing asked"; only the filter has a flag of its
    // own.
    return out.filter_changed || out.edit_activated_row >= 0 || out.edited_row >= 0 || out.status_row >= 0 ||
           out.activated_row >= 0 || out.passage_loop_row >= 0 || out.goto_row >= 0 || out.delete_paint_over_row >= 0 ||
           out.picture_row >= 0 || out.paste_row >= 0 || out.earlier_heading_row >= 0 || out.earlier_more_row >= 0 || out.earlier_retry_row >= 0;
}

// Runs after the view is complete, because these steps may load another clip or change the rows
// the cards were built from. Each request is checked on its own, so one frame can carry several.
void Apply(PlayerLoop& loop, const NotesViewState& out) {
    // The cards were drawn before the change: one more frame shows it.
    if (AskedAnything(out)) RequestMainLoopWake(WakeReason::Input);
    if (out.filter_changed) {
        InterfaceState().notes_only_annotated = out.filter_value;
        SaveSessionConfig(loop.state.current_frame);
    }
    // The row becomes the edit target before its text is synced below, for a frame that reports
    // both.
    if (out.edit_activated_row >= 0) SetNoteEditTarget(Playlist(), out.edit_activated_row);
    if (out.edited_row >= 0)
        SyncNoteRangeWithText(Playlist(), out.edited_row, TimelineFacts(loop, out.edited_row), out.edited_whole);
    if (out.status_row >= 0) SetDecision(out.status_row, out.status_value);
    if (out.activated_row >= 0 && InRange(out.activated_row)) RowLoader(loop, false)(out.activated_row);
    if (out.passage_loop_row >= 0) PlayPassageInLoop(loop, out.passage_loop_row);
    // The seek follows only when the row is really on screen; otherwise the frame number would be
    // applied to another clip.
    if (out.goto_row >= 0 && InRange(out.goto_row) && MakeCurrent(loop, out.goto_row)) SeekTo(loop, out.goto_frame);
    if (out.delete_paint_over_row >= 0) DeletePaintOver(loop, out.delete_paint_over_row, out.delete_paint_over_frame);
    if (out.paste_row >= 0) TheNotePictures().QueuePaste(Playlist(), out.paste_row);
    if (out.picture_row >= 0) ApplyPictureRequest(out.picture_row, out.picture_open, out.picture_remove);
    if (out.earlier_heading_row >= 0) ToggleEarlierNotes(loop, out.earlier_heading_row);
    if (out.earlier_more_row >= 0) AskEarlierPage(loop, out.earlier_more_row, true, false);
    if (out.earlier_retry_row >= 0) AskEarlierPage(loop, out.earlier_retry_row, false, true);
}


// Takes the lock for each call, as the report is put together outside BuildView; a row that has
// since gone gives an empty text.
std::string NoteTextOf(int32_t row) {
    std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
    return InRange(row) ? PlaylistItemNoteText(Playlist().at(static_cast<uint64_t>(row))) : std::string();
}

// Counts a picture as ready when its texture is not 0: textures 0, 7 and 9 give 2.
json EarlierCardsJson(const EarlierNotesView& view) {
    json cards = json::array();
    for (const EarlierNotesView::Card& card : view.cards)
        cards.push_back({{"kind", card.kind},
                         {"header", card.header},
                         {"text", card.text},
                         {"pictures_ready", std::count_if(card.pictures.begin(), card.pictures.end(),
                                                          [](uint32_t texture) { return texture != 0; })}});
    return cards;
}

// The view may have recorded fewer rectangles than there are cards; a missing one is reported as
// null.
json RectAt(const std::vector<ItemRect>& rects, size_t i) { return i < rects.size() ? ItemRectJson(rects[i]) : json(); }

}  // namespace

void DrawReviewNotesTab(PlayerLoop& loop) {
    LastNotesView& last = Last();
    const bool open = BeginThemedTabItem("Review Notes", nullptr, 0);
    // Must directly follow the tab item, since it reads the rectangle of the item drawn last.
    last.tab = LastItemRect();
    if (!open) {
        // A hidden tab builds no view; the cards and state of its last drawing stay in the record,
        // and the report leaves them out.
        last.shown = false;
        return;
    }
    PanelTabBarHeader("##TabBody");
    const NotesShotView view = BuildView(loop);
    NotesViewHooks hooks;
    hooks.draw_drawings = DrawRowDrawings;
    const NotesViewState out = DrawNotesView(view, hooks);
    ClosePanelTabBody();
    EndThemedTabItem();
    last.shown = true;
    last.frame = ImGui::GetFrameCount();
    last.state = out;
    last.cards = view.cards;
    // Comes after the tab's body and item are closed, so nothing it does can disturb ImGui's open
    // scopes.
    Apply(loop, out);
}

uint32_t UploadPixels(const NoteSendJobResult& done) {
    return UploadRgbaTexture(done.pixels, done.width, done.height);
}

void RunNotesUpkeep(PlayerLoop& loop) {
    PumpNotePictures();
    // A new pipeline tool starts afresh: what the last one answered is not its own.
    static uint64_t last_connection = 0;
    const uint64_t connection = loop.dispatch.pipeline_connection;
    // Connection 0 means none. Going from 5 to 6, or from 5 to 0, resets the store; going from 0
    // to 6 does not, as the store was already reset when 5 ended.
    if (connection != last_connection && last_connection != 0) earlier_notes::TheEarlierNotesStore().Reset();
    last_connection = connection;
    // Called on each run, so a request that gets no answer can end even if no event ever arrives.
    earlier_notes::TheEarlierNotesStore().TimeOut(RequestClockSeconds());
}

void PumpNotePictures() {
    // What the note-images thread has to tell the reviewer.
    for (const NoteImageNotice& notice : TakeNoteImageNotices()) {
        WriteDebugLog("[Notes] " + notice.text);
        ShowPlaylistNotice(notice.text);
    }
    NotePictures& pictures = TheNotePictures();
    for (const NoteSendJobResult& result : TakeNoteImageResults()) {
        // All three ways of adding a picture end in the same step; a code above 0 is a refusal,
        // and its reason goes to the log.
        if (result.kind == kNoteSendAddFile || result.kind == kNoteSendAddBytes || result.kind == kNoteSendPaste) {
            const int64_t code = pictures.ApplyAddResult(Playlist(), result);
            if (code > 0)
                WriteDebugLog("[Notes] a picture for row " + std::to_string(result.row) + " was refused: " +
                              AttachmentRefusalText(code));
        } else if (result.kind == kNoteSendThumbnail) {
            pictures.ApplyThumbnail(result, UploadPixels);
        } else if (result.kind == kNoteSendFullPicture) {
            ApplyFullNotePicture(result, UploadPixels);
        } else if (result.kind == kNoteSendEarlierPicture) {
            ApplyEarlierPicture(result);
        }
    }
    // Trimmed after the results are taken in, so textures that arrived just now already carry this
    // frame's number.
    pictures.Trim(ImGui::GetFrameCount());
    PanelPictureTextureCache().Trim(ImGui::GetFrameCount());
}

std::string NoteAttachmentsReportText() {
    json state = TheNotePictures().StateJson(Playlist());
    state["view"] = NotePictureViewerJson();
    return state.dump();
}

void RunNotesWindows(PlayerLoop& loop) {
    DrawNotePictureViewer(loop.state.ui_scale);
    DeleteNotesRequest& request = TheDeleteNotesRequest();
    // Reads the request and clears it in one step, so the question is opened once and not again on
    // every frame.
    const bool open = std::exchange(request.requested, false);
    LastNotesView& last = Last();
    last.question = DrawDeleteClipNotesModal(open, request.question, loop.state.ui_scale);
    // Noted only while the question is on screen; the report compares it with the current frame.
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
    // Only the address is kept, so the loop must outlive every later drawing of the timeline
    // strip.
    ConnectedLoop() = &loop;
}

void DrawNotePassageOnStrip(const TimelineStripCall& call) {
    const int32_t row = CurrentRowIndex();
    NotePassage passage;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        // For a row out of range the passage keeps its defaults, and HasNotePassage below decides
        // whether there is one to draw.
        if (InRange(row)) passage = {Playlist().at(static_cast<uint64_t>(row)).note_in,
                                     Playlist().at(static_cast<uint64_t>(row)).note_out};
    }
    // Stays at its defaults when there is no passage within the clip; the band call below is made
    // all the same.
    NotePassageBand band;
    if (call.frame_count > 0 && HasNotePassage(passage.first, passage.last) && passage.first < call.frame_count) {
        // The end is cut to the clip: a passage of 20-80 in 50 frames is drawn as 20-49. A passage
        // that starts past the last frame was left out above.
        const PlaybackRange range{passage.first, static_cast<int32_t>(std::min<int64_t>(passage.last, call.frame_count - 1))};
        const RangeEdgesX edges = RangeEdgesOnStrip(range, call.frame_count, call.strip.x0, call.strip.Width());
        band = {true, edges.in_x, edges.out_x};
    }
    PlayerLoop* loop = ConnectedLoop();
    // The band also learns whether a player is joined. A press starts the passage of the row read
    // at the top, and only when there is a player to play it.
    if (DrawNotePassageBand(ImGui::GetWindowDrawList(), band, call.strip.y0, call.strip.y1, 0, loop == nullptr) && loop)
        PlayPassageInLoop(*loop, row);
}

std::string ReviewNotesReportText(const PlayerLoop& loop) {
    const LastNotesView& last = Last();
    const int64_t now = ImGui::GetFrameCount();
    json report = {{"tab", ItemRectJson(last.tab)}, {"shown", last.shown}, {"frame", last.frame}};
    // Drawn in this frame or the one before counts as shown: a question last seen in frame 120 is
    // shown at 121 and no longer at 122. The timeline band below uses the same rule.
    report["delete_question"] = {{"shown", last.question.shown && last.question_frame + 1 >= now},
                                 {"delete", ItemRectJson(last.question.delete_rect)},
                                 {"cancel", ItemRectJson(last.question.cancel_rect)}};
    report["row_menu"] = PlaylistRowMenuStatusJson(loop.media_panel.window.menu_record, now);
    json rows = json::array();
    for (const PlaylistPanelLayout& layout : PlaylistPanelLayouts())
        for (const PlaylistPanelRowLayout& row : layout.rows)
            rows.push_back({{"row", row.row_index}, {"rect", ItemRectJson(row.row_rect)}});
    report["playlist_rows"] = rows;
    const PassageBandRecord band = NotePassageBandRecord(0);
    report["timeline_passage"] = band.frame + 1 >= now ? ItemRectJson(band.rect) : json();
    // With the tab hidden the report ends here, without "cards", so an old view cannot be taken
    // for the current one.
    if (!last.shown) return report.dump();
    const NotesViewState& state = last.state;
    report["filter"] = ItemRectJson(state.filter_rect);
    report["empty_text_shown"] = state.empty_text_shown;
    report["active_editor_row"] = state.active_editor_row;
    json cards = json::array();
    // The view's rectangles are matched to the cards by index, which holds because both were
    // recorded in the same frame.
    for (size_t i = 0; i < last.cards.size(); ++i) {
        const NotesShotCard& card = last.cards[i];
        json pictures = json::array();
        for (const NotePictureEntry& picture : card.pictures) pictures.push_back(picture.sha256);
        json picture_rects = json::array();
        if (i < state.picture_rects.size())
            for (const ItemRect& rect : state.picture_rects[i]) picture_rects.push_back(ItemRectJson(rect));
        json paint_overs = json::array();
        for (const PaintOverThumb& thumb : card.paint_overs) paint_overs.push_back(thumb.frame);
        // The note is read from the playlist now, whereas the other fields are as last drawn; text
        // typed since then already shows in "note".
        cards.push_back({{"row", card.row},
                         {"note", NoteTextOf(card.row)},
                         {"title", card.title},
                         {"summary", card.summary},
                         {"no_notes_yet", card.no_notes_yet},
                         {"status", card.status},
                         {"passage", card.passage_text},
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
    }
    report["cards"] = cards;
    return report.dump();
}
