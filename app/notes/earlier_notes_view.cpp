// The earlier notes of a shot's card: asked of the pipeline tool page by page,
// shown as cards with their pictures' thumbnails, a picture shown full size in
// its modal, and all of it dropped when the view is reset.
#include "app/notes/earlier_notes_view.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <imgui.h>
#include <nlohmann/json.hpp>

#include "automation/automation_event_sender.h"
#include "app/commands/command_dispatch.h"
#include "automation/automation_server.h"
#include "app/notes/review_notes_parts.h"
#include "app/shared_state/playlist_rows.h"
#include "foundation/json_text.h"
#include "media/readers/preview_picture_loader.h"
#include "model/tracking_metadata_json.h"
#include "playlist/playlist_manager.h"
#include "review/notes/earlier_full_picture.h"
#include "review/notes/earlier_notes_store.h"
#include "review/notes/earlier_thumbnail_cache.h"
#include "ui/toolkit/texture_delete_queue.h"
#include "ui/toolkit/texture_upload.h"
#include "versions/pipeline_version_request.h"

namespace {

using nlohmann::json;
using review_notes::Last;
using review_notes::LastNotesView;

// Earlier notes come from the pipeline tool that gave the row its tracking
// identities; a tracker's own rows have theirs elsewhere.
bool OffersEarlierNotes(const IpcServer& ipc, const DispatchState& dispatch, const PlaylistItem& item) {
    return ipc.IsClientConnected(dispatch.tracking_client) && TrackingHasAny(item.x_tracking) &&
           item.x_tracking->tracker_kind.empty();
}

// Earlier-note pictures are read by the small-picture loader; the path comes
// back with the picture as its key.
bool AskEarlierPicture(const std::string& path) { return ThePreviewPictureLoader().Request(path, false, 0); }

EarlierThumbView EarlierThumbnailFor(const std::string& path) {
    return TheEarlierThumbnailCache().Lookup(path, ImGui::GetFrameCount(), AskEarlierPicture);
}

// An earlier note's picture asked for full size: the small-picture loader
// reads it ahead of the previews; the view waits with "Loading picture..."
// meanwhile.
void OpenEarlierFullPicture(float ui_scale, int32_t row, int32_t card_index, int32_t picture_index) {
    std::string path;
    {
        std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
        if (!IsPlaylistRow(row)) return;
        path = Playlist().at(static_cast<uint64_t>(row)).path;
    }
    const earlier_notes::EarlierNotesEntry* entry = earlier_notes::TheEarlierNotesStore().Find(path);
    if (entry == nullptr || card_index < 0 || static_cast<size_t>(card_index) >= entry->cards.size()) return;
    const std::vector<earlier_notes::EarlierThumbnail>& pictures =
        entry->cards[static_cast<size_t>(card_index)].thumbnails;
    if (picture_index < 0 || static_cast<size_t>(picture_index) >= pictures.size()) return;
    const std::string& picture = pictures[static_cast<size_t>(picture_index)].path;
    EarlierFullPictureState& shown = Last().earlier_full;
    // A second click on the picture already shown or on its way asks nothing again.
    if (shown.state != 0 && shown.state != 3 && shown.path == picture) return;
    ResetEarlierFullPicture(shown);
    shown.scale = ui_scale > 0.0f ? ui_scale : 1.0f;
    shown.state = 1;
    shown.path = picture;
    shown.caption = pictures[static_cast<size_t>(picture_index)].label;
    // Only the newest full-size picture is still wanted: the request drops the older ones.
    if (!ThePreviewPictureLoader().Request(shown.path, true, 0)) shown.state = 3;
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

void SendEvent(IpcServer& ipc, const json& event) {
    if (event.is_null()) return;
    AutomationEventSender (&ipc)(JsonText(event));
}

// The row's path and "x_tracking" as the request carries them; false out of range.
bool RowForEarlierNotes(int32_t row, std::string& path, json& x_tracking) {
    std::lock_guard<std::recursive_mutex> lock(Playlist().RowMutex);
    if (!IsPlaylistRow(row)) return false;
    const PlaylistItem& item = Playlist().at(static_cast<uint64_t>(row));
    path = item.path;
    x_tracking = TrackingHasAny(item.x_tracking) ? TrackingMetadataJsonOf(item.x_tracking) : json();
    return true;
}

// The notes tab's section of a shot opened (the tool is asked) or closed (told).
void ToggleEarlierNotes(IpcServer& ipc, int32_t row) {
    std::string path;
    json x_tracking;
    if (!RowForEarlierNotes(row, path, x_tracking)) return;
    earlier_notes::EarlierNotesStore& store = earlier_notes::TheEarlierNotesStore();
    earlier_notes::EarlierNotesEntry* entry = store.Find(path);
    if (entry != nullptr && entry->shown_in_notes_tab) {
        entry->shown_in_notes_tab = false;
        SendEvent(ipc, store.CollectClosedEarlierNotes());
        return;
    }
    SendEvent(ipc, store.Open(path, row, x_tracking, SteadyNowSeconds()));
    store.Find(path)->shown_in_notes_tab = true;
}

void AskEarlierPage(IpcServer& ipc, int32_t row, bool older, bool retry) {
    std::string path;
    json x_tracking;
    if (!RowForEarlierNotes(row, path, x_tracking)) return;
    SendEvent(ipc, earlier_notes::TheEarlierNotesStore().RequestPage(path, row, x_tracking, older, retry,
                                                                     SteadyNowSeconds()));
}

}  // namespace

namespace review_notes {

void ApplyEarlierPicture(const FittedPicture& picture) {
    EarlierThumbnailCache& cache = TheEarlierThumbnailCache();
    if (!cache.Wants(picture.path)) return;  // dropped since it was asked for
    const uint32_t texture = picture.loaded ? UploadRgbaTexture(picture.pixels, picture.width, picture.height) : 0;
    cache.Finish(picture.path, texture, picture.width, picture.height);
}

void ApplyEarlierFullPicture(const FittedPicture& picture) {
    EarlierFullPictureState& shown = Last().earlier_full;
    if (shown.state != 1 || picture.path != shown.path) return;  // closed, or another picture asked for since
    shown.texture = picture.loaded ? UploadRgbaTexture(picture.pixels, picture.width, picture.height) : 0;
    shown.width = picture.width;
    shown.height = picture.height;
    shown.state = shown.texture != 0 ? 2 : 3;
}

void FillEarlierNotes(const IpcServer& ipc, const DispatchState& dispatch, const PlaylistItem& item,
                      NotesShotCard& card) {
    card.earlier_offered = OffersEarlierNotes(ipc, dispatch, item);
    if (!card.earlier_offered) return;
    const earlier_notes::EarlierNotesEntry* entry = earlier_notes::TheEarlierNotesStore().Find(item.path);
    card.earlier_shown = entry != nullptr && entry->shown_in_notes_tab;
    if (card.earlier_shown) earlier_notes::TheEarlierNotesStore().SawShown(item.path, ImGui::GetFrameCount());
    card.earlier_heading = earlier_notes::EarlierNotesHeading(entry);
    if (card.earlier_shown) card.earlier = MakeEarlierNotesViewInput(entry);
}

// What the earlier notes of a card asked for: a picture shown full size, the
// notes opened or closed, an older page, or a failed page asked again.
void ApplyEarlierNotesViewOutput(IpcServer& ipc, float ui_scale, const NotesViewState& out) {
    if (out.earlier_picture_row >= 0)
        OpenEarlierFullPicture(ui_scale, out.earlier_picture_row, out.earlier_picture_card, out.earlier_picture_index);
    if (out.earlier_heading_row >= 0) ToggleEarlierNotes(ipc, out.earlier_heading_row);
    if (out.earlier_more_row >= 0) AskEarlierPage(ipc, out.earlier_more_row, true, false);
    if (out.earlier_retry_row >= 0) AskEarlierPage(ipc, out.earlier_retry_row, false, true);
}

}  // namespace review_notes

void ResetEarlierNotes(earlier_notes::EarlierNotesStore& store, nlohmann::json* closing) {
    json event = store.CloseAllEarlierNotes();
    TheEarlierThumbnailCache().Clear(QueueTextureDelete);
    ResetEarlierFullPicture(Last().earlier_full);
    // A full picture still being read belongs to the view just reset.
    ThePreviewPictureLoader().PurgeMarked();
    if (closing != nullptr) *closing = std::move(event);
}

void ForgetEarlierNotesOfPlaylist(IpcServer& ipc) {
    // The tool hears which shots it may stop watching; nothing of the old rows stays.
    json closing;
    ResetEarlierNotes(earlier_notes::TheEarlierNotesStore(), &closing);
    SendEvent(ipc, closing);
}

bool PicturePreviewOpen() { return Last().earlier_full.state != 0; }

std::string EarlierFullPictureReportText() {
    const LastNotesView& last = Last();
    return JsonText(EarlierFullPictureStateJson(last.earlier_full, last.earlier_full_drawn));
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

void ToggleRowEarlierNotes(IpcServer& ipc, int32_t row) { ToggleEarlierNotes(ipc, row); }
void AskRowEarlierNotesPage(IpcServer& ipc, int32_t row, bool older, bool retry) {
    AskEarlierPage(ipc, row, older, retry);
}
void OpenRowEarlierPicture(float ui_scale, int32_t row, int32_t card_index, int32_t picture_index) {
    OpenEarlierFullPicture(ui_scale, row, card_index, picture_index);
}
