#pragma once
// What the pieces of the Review Notes tab share, private to this folder: the
// record of what the tab drew last (the report, the drop zones and the earlier
// notes' full picture read it), the row check, and the calls one piece makes
// into another. Main thread only.
#include <cstdint>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/media_panel/window_drop.h"
#include "model/item_rect.h"
#include "review/notes/clip_notes_deletion.h"
#include "review/notes/earlier_full_picture.h"
#include "review/notes/notes_cards.h"
#include "review/notes/notes_view.h"

class IpcServer;
struct DispatchState;
struct FittedPicture;
struct PlaylistItem;
struct TrackerPublishSummary;

namespace review_notes {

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
};

LastNotesView& Last();

// True when `row` is a row of the playlist.

// The earlier notes (earlier_notes_view.cpp): a card's earlier notes filled,
// what they asked for carried out, and their pictures read by the
// small-picture loader made into the thumbnail or the picture shown full size.
void FillEarlierNotes(const IpcServer& ipc, const DispatchState& dispatch, const PlaylistItem& item,
                      NotesShotCard& card);
void ApplyEarlierNotesViewOutput(IpcServer& ipc, float ui_scale, const NotesViewState& out);
void ApplyEarlierPicture(const FittedPicture& picture);
void ApplyEarlierFullPicture(const FittedPicture& picture);

// The publish marks (notes_publish_marks.cpp): per row, and the tracker's summary.
nlohmann::json PublishMarks(const TrackerPublishSummary& summary, const std::vector<PlaylistItem>& rows);
nlohmann::json TrackerJson(const TrackerPublishSummary& summary);

}  // namespace review_notes
