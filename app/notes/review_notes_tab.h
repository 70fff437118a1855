#pragma once
// The Review Notes tab of the media panel: builds the notes view's model from
// the playlist each frame, draws it and carries out what the reviewer asked
// (notes typed, decisions, passages played, paint-overs visited or deleted).
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

struct ItemRect;

struct PlayerLoop;
struct PlaylistItem;
struct NotesShotCard;
struct NotesViewState;
namespace earlier_notes {
class EarlierNotesStore;
}

// Inside the media panel's tab bar, once per interface frame.
void DrawReviewNotesTab(PlayerLoop& loop);

// Clears a row's frame of drawings as one undo step (the paint-over cross),
// and plays a row's note passage in a loop; the Essential inspector uses both.
void DeleteRowPaintOver(PlayerLoop& loop, int32_t row, int32_t frame);
void PlayRowPassageInLoop(PlayerLoop& loop, int32_t row);

// A shot's card for another view of it: its pictures' and guests' pictures'
// thumbnails and its earlier notes filled; the earlier notes opened or
// closed, an older page or a retry asked for, one of their pictures shown
// full size; a note picture opened or removed as the cards asked.
void FillRowCardPicturesAndEarlier(const PlayerLoop& loop, const PlaylistItem& item, NotesShotCard& card);
void ApplyRowPictureRequest(const NotesViewState& out);
void ToggleRowEarlierNotes(PlayerLoop& loop, int32_t row);
void AskRowEarlierNotesPage(PlayerLoop& loop, int32_t row, bool older, bool retry);
void OpenRowEarlierPicture(PlayerLoop& loop, int32_t row, int32_t card_index, int32_t picture_index);

// Once per tick: what the note-images thread finished is applied (pictures
// attached to rows, at most two thumbnails made into textures).
void UploadImageTextures();

// The playlist was emptied: the pipeline tool is told that its shots' earlier
// notes are closed, and what was loaded of them is dropped.
void ForgetEarlierNotesOfPlaylist(PlayerLoop& loop);

// Resets the earlier-notes view: `store` is emptied, the earlier notes'
// thumbnails and the picture shown full size are dropped, their textures
// queued for deletion after the frame. The "earlier-notes-closed" event of
// the shots that were open goes to `closing` when given (null when none);
// without it nobody hears it (the tool that would is gone).
void ResetEarlierNotes(earlier_notes::EarlierNotesStore& store, nlohmann::json* closing = nullptr);

// Earlier-note pictures that could not be read are asked again when next
// drawn (a new page of cards may name them afresh).
void RetryFailedEarlierPictures();

// The earlier note's picture shown full size ("earlier_full_picture"), as JSON text.
std::string EarlierFullPictureReportText();
// True from the moment an earlier note's picture is asked for full size until
// its viewer closes: the player's keyboard shortcuts stand still meanwhile.
bool PicturePreviewOpen();

// The status member "note_attachments" as JSON text.
nlohmann::json NoteAttachmentsStateJson();
// Files dropped on `field` (as drawn this frame) become pictures of `row`'s
// note; kept for this interface frame and the next.
void RegisterNoteDropZone(const ItemRect& field, int32_t row);

// The windows of the notes: the picture viewer, and the question "Delete
// notes of this clip?" asked from a row's menu with the deletion when the
// reviewer confirms it. Once per interface frame.
void RunNotesWindows(PlayerLoop& loop);
// An earlier note's picture shown full size in its modal, while asked for;
// a close hands its texture to the deferred deletions.
void RunEarlierFullPictureModal();
// Joins the row menu's "Delete notes of this clip..." to the question, and
// the timeline's passage band to the player.
void ConnectReviewNotes(PlayerLoop& loop);

// The current note's passage as a band across the strip's width between `top`
// and `bottom`, recorded in the band slot (0 the ruler, 1 the one-line
// timeline, 2 the Essential transport); a click on it plays the passage in a
// loop.
struct TimelineStripCall;
void DrawNotePassageOnStrip(const TimelineStripCall& call, int32_t slot, float top, float bottom);

// The tab's state for automation ("review_notes_ui"): its tab and, when it was
// drawn lately, its cards with their rectangles; the playlist rows and row
// menu a deletion is asked from, and the question.
nlohmann::json ReviewNotesStateReport(const PlayerLoop& loop);
// Adds to "status" › "media_notes" the row menu's "Delete notes of this
// clip..." entry ("menu_entry", while the menu is less than two frames old)
// and the question it opens ("delete_dialog", open while drawn in the last
// three frames).
void AddDeleteNotesReport(nlohmann::json& media_notes, const PlayerLoop& loop);
