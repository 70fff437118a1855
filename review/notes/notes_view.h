#pragma once
// The "Review Notes" view: a heading with the playlist's note counts, the
// "Only annotated shots" filter, then one card per shot with its number,
// title, decision, passage, note editor, guest notes, note pictures and
// paint-over thumbnails. A pure view: it draws the model, writes straight
// only into the note texts it is handed, and reports every other wish in
// the output record, which the host applies after the frame's drawing.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/item_rect.h"
#include "model/note_edit_buffer.h"
#include "review/notes/notes_cards.h"
#include "review/notes/off_playlist_notes.h"
#include "review/notes/row_notes_notice.h"

struct ImFont;

// Where a card's editor writes: the row's edit buffer, or the whole note text
// for a note longer than that buffer.
struct NoteEditTarget {
    NoteEditBuffer* buffer = nullptr;
    std::string* whole = nullptr;  // set for a long note; the buffer is then unused
};

struct NotesShotView {
    float scale = 1.0f;
    std::string summary;  // NoteCountsText
    bool only_annotated = false;
    bool playlist_empty = false;
    std::vector<NotesShotCard> cards;
    std::vector<NoteEditTarget> editors;  // one per card
    // Notes kept for clips no longer in the playlist; those on track B first.
    std::vector<OffPlaylistNotes> off_playlist;
    bool off_fold_open = false;
    RowNotesNoticeModel notice;  // a removed or restored row's notes
};

struct NotesViewHooks {
    // The drawings of a row's frame, fitted into the rectangle.
    std::function<void(int32_t row, int32_t frame, float x, float y, float width, float height)> draw_drawings;
    // The picture of a row's frame (the nearest one there is); 0 for none.
    std::function<uint32_t(int32_t row, int32_t frame)> picture_of_frame;
    // Draws the tracker's own statuses into the open decision popup; false
    // when the row's decision is the player's own.
    std::function<bool(int32_t row)> status_choices;
    // The dictation strip under a row's editor.
    std::function<void(int32_t row, float x, float y, float width)> dictation_strip;
    // The tracker strip between the heading and the cards.
    std::function<void()> draw_tracker_strip;
};

// The picture at the head of a card as it was drawn.
struct NotesRowPicture {
    ItemRect rect;
    int32_t frame = 0;     // the frame shown: the one under the pointer, else the middle
    uint32_t texture = 0;  // 0: the placeholder was drawn
    bool hovered = false;  // the pointer scrubs it (the progress bar is drawn)
};

struct NotesViewState {
    bool filter_changed = false;
    bool filter_value = false;
    int32_t activated_row = -1;  // a card's header was double-clicked
    int32_t status_row = -1;
    int32_t status_value = -1;
    int32_t goto_row = -1;  // a paint-over thumbnail was clicked
    int32_t goto_frame = -1;
    int32_t delete_paint_over_row = -1;
    int32_t delete_paint_over_frame = -1;
    int32_t passage_loop_row = -1;
    int32_t edit_activated_row = -1;
    int32_t edited_row = -1;
    bool edited_whole = false;              // the edited row's editor held the whole long note
    int32_t active_editor_row = -1;         // the row whose editor has the keyboard
    std::vector<std::string> shown_titles;  // each card's title as drawn, its two lines joined by "\n"
    int32_t paste_row = -1;                 // Ctrl+V in that editor: the clipboard's picture goes to the note
    int32_t picture_row = -1;               // a picture of a card's strip was clicked...
    int32_t picture_open = -1;              // ...to open it large
    int32_t picture_remove = -1;            // ...or its remove button
    int32_t earlier_heading_row = -1;       // a card's earlier-notes section opened or closed
    int32_t earlier_more_row = -1;          // "Show Older"
    int32_t earlier_retry_row = -1;         // "Try Again"
    int32_t picture_guest = -1;             // ...of that guest note; -1 for the row's own note
    int32_t earlier_picture_row = -1;       // an earlier note's picture clicked: its full size asked for
    int32_t earlier_picture_card = -1;
    int32_t earlier_picture_index = -1;
    bool export_requested = false;  // "Export as HTML"
    RowNotesNoticeDrawn notice;
    // Notes of clips not in the playlist: a frame link clicked (only the clip
    // on track B offers them), a deletion asked for, the fold opened or closed.
    std::string off_seek_key;
    int32_t off_seek_frame = -1;
    std::string off_delete_key;
    bool off_fold_toggled = false;
    bool empty_text_shown = false;
    ItemRect filter_rect;
    ItemRect export_rect;
    ItemRect list_rect;                       // the part of the list of cards in view
    std::vector<ItemRect> guest_note_rects;   // every guest note's text drawn
    std::vector<ItemRect> guest_image_rects;  // every guest note's picture drawn
    // Every earlier note's picture drawn, with (row, card, picture) beside it.
    std::vector<ItemRect> earlier_picture_rects;
    std::vector<std::array<int32_t, 3>> earlier_picture_keys;
    std::vector<std::string> off_lines;  // per off-playlist card, in drawing order
    std::vector<std::vector<ItemRect>> off_link_rects;
    std::vector<ItemRect> off_delete_rects;
    bool off_fold_drawn = false;
    bool off_fold_open = false;
    std::string off_fold_text;
    ItemRect off_fold_rect;
    std::vector<int32_t> rows;  // the rows of the cards, in drawing order
    // Per card, in drawing order.
    std::vector<ItemRect> card_rects;
    std::vector<ItemRect> header_rects;
    std::vector<ItemRect> title_rects;  // around the title's lines; not drawn for a card out of view
    std::vector<ItemRect> editor_rects;
    std::vector<ItemRect> visible_editor_rects;
    std::vector<ItemRect> pill_rects;
    std::vector<ItemRect> mark_rects;  // the publish mark; not drawn where the card has none
    std::vector<ItemRect> passage_rects;
    std::vector<ItemRect> earlier_heading_rects;  // invalid where none was offered
    std::vector<std::vector<ItemRect>> picture_rects;
    std::vector<std::vector<ItemRect>> picture_cross_rects;
    std::vector<ItemRect> image_refusal_rects;  // invalid where the card shows no refusal
    std::vector<std::vector<ItemRect>> thumbnail_rects;
    std::vector<std::vector<ItemRect>> cross_rects;
    int32_t visible_crosses = 0;  // paint-over crosses drawn this frame (the mouse over them or their thumbnail)
    std::vector<NotesRowPicture> row_pictures;  // one per card, the picture at its head
};

NotesViewState DrawNotesView(const NotesShotView& view, const NotesViewHooks& hooks);
// A card's earlier notes as its open section shows them (status, cards,
// pictures, "Try Again" and "Show Older"), from the cursor in a column.
// A card's guest notes (each with its pictures) and the note's own pictures
// with their remove buttons, from the cursor in a column.
void DrawNoteGuestsAndPictures(const NotesShotCard& card, float inner_x, float inner_width, float scale,
                               NotesViewState& out);
void DrawEarlierNotesCards(const NotesShotCard& card, float inner_x, float inner_width, float scale,
                           NotesViewState& out);

// The picture of a card's row with its top-left corner at (x, y): the frame under the pointer
// while the pointer is over it (with a bar telling where that frame lies),
// else the middle frame; the hooks' picture, or a placeholder without one.
NotesRowPicture DrawNotesRowThumbnail(const NotesViewHooks& hooks, const NotesShotCard& item, float x, float y,
                                      float width, float height, float scale);

// clamp(lines, 3, 12) x line height + 2 x padding, at most `maximum`, never
// below the three-line height.
float NoteEditorHeight(int32_t lines, float line_height, float padding, float maximum);

// "Pending", "Approved" or "Not Approved"; "Pending" for other values.
const char* DecisionLabel(int32_t status);
