#pragma once
// The earlier notes of a shot in the notes views: the tracker's older notes
// the pipeline tool sends, opened or closed per shot, paged, their pictures
// as thumbnails and one shown full size; dropped with the playlist.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

class IpcServer;
namespace earlier_notes {
class EarlierNotesStore;
}

// For another view of a shot's card (the Essential inspector): its earlier
// notes opened or closed, an older page or a retry asked for, one of their
// pictures shown full size.
void ToggleRowEarlierNotes(IpcServer& ipc, int32_t row);
void AskRowEarlierNotesPage(IpcServer& ipc, int32_t row, bool older, bool retry);
void OpenRowEarlierPicture(float ui_scale, int32_t row, int32_t card_index, int32_t picture_index);

// The playlist was emptied: the pipeline tool is told that its shots' earlier
// notes are closed, and what was loaded of them is dropped.
void ForgetEarlierNotesOfPlaylist(IpcServer& ipc);

// Resets the earlier-notes view: `store` is emptied, the earlier notes'
// thumbnails and the picture shown full size are dropped, their textures
// queued for deletion after the frame. The "earlier-notes-closed" event of
// the shots that were open goes to `closing` when given (null when none);
// without it nobody hears it (the tool that would is gone).
void ResetEarlierNotes(earlier_notes::EarlierNotesStore& store, nlohmann::json* closing = nullptr);

// The earlier note's picture shown full size ("earlier_full_picture"), as JSON text.
std::string EarlierFullPictureReportText();
// True from the moment an earlier note's picture is asked for full size until
// its viewer closes: the player's keyboard shortcuts stand still meanwhile.
bool PicturePreviewOpen();

// An earlier note's picture shown full size in its modal, while asked for;
// a close hands its texture to the deferred deletions.
void RunEarlierFullPictureModal();
