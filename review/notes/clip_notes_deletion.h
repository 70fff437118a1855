#pragma once
// Wiping everything noted on one media: its note, passage, pictures and the
// drawings of every frame, in every row of that media and in the notes kept
// for its removed rows. It cannot be undone, so it always passes a question
// that says what will go. Main thread only.
#include <cstdint>
#include <string>

#include "model/item_rect.h"
#include "playlist/kept_notes.h"
#include "review/notes/notes_cards.h"

class PlaylistManager;

struct DeleteNotesRequest {
    bool requested = false;  // the question is owed until answered
    std::string key;         // MediaKeyOf the media
    std::string question;
};
DeleteNotesRequest& TheDeleteNotesRequest();

// "Delete the notes of SH010 (1 note · 2 drawings): its note and the
// paint-overs of 2 frames, with their marks on the timeline. This cannot be undone."
std::string FormatDeleteNotesQuestion(const std::string& shot, const NotesCounts& counts);

// Asks about the notes of the row's media, those kept for its removed rows
// counted in; nothing for a row out of range or a media with nothing noted.
void RequestDeleteNotesOfRow(PlaylistManager& playlist, int32_t row, DeleteNotesRequest& request);

// Deletes the notes of the media key; returns what went, logged with "[Notes]".
KeptNotesSummary DeleteClipNotes(PlaylistManager& playlist, const std::string& key);

struct DeleteNotesQuestionOutput {
    bool shown = false;
    bool delete_pressed = false;
    bool answered = false;  // Delete, Cancel or a key closed it
    ItemRect delete_rect;
    ItemRect cancel_rect;
};

// The modal "Delete notes of this clip?", open while `owed` (ui/shell/waiting_box.h).
DeleteNotesQuestionOutput DrawDeleteClipNotesModal(bool owed, const std::string& question, float scale);
