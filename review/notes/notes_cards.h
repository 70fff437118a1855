#pragma once
// The model of the Review Notes view: one card per shot of the playlist,
// rebuilt every interface frame from the rows.
#include <cstdint>
#include <string>
#include <vector>

#include "model/note_passage.h"

class PlaylistManager;

// One frame of a row that carries drawings.
struct PaintOverThumb {
    int32_t frame = 0;     // 0-based
    std::string label;     // "frame 1004 · 00:00:41:20"
    std::string versions;  // "A v003 | B v005"
    int8_t track = 0;      // 0 all on A, 1 all on B, -1 both
    uint32_t picture = 0;  // timeline thumbnail behind the drawings; 0 for none

    bool operator==(const PaintOverThumb&) const = default;
};

// One picture of a note, as its card lists it.
struct NotePictureEntry {
    std::string sha256;
    std::string name;
    int32_t width = 0;
    int32_t height = 0;
    uint32_t texture = 0;  // the thumbnail, once there; filled by the host

    bool operator==(const NotePictureEntry&) const = default;
};

struct GuestNoteLine {
    int32_t index = -1;  // among the row's guest notes
    std::string author;  // "Guest" when the note names nobody
    std::string text;
    std::vector<NotePictureEntry> pictures;

    bool operator==(const GuestNoteLine&) const = default;
};

// What a card gets for one earlier-note picture: its texture once loaded
// (0 while loading) with its size, or whether it could not be read.
struct EarlierThumbView {
    uint32_t texture = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool failed = false;
};
// The host's path-to-picture function; it asks for the picture the first
// time a path comes.
using EarlierThumbFunction = EarlierThumbView (*)(const std::string& path);
// What `function` gives for `path`; an empty view without a function.
EarlierThumbView EarlierThumbLookup(EarlierThumbFunction function, const std::string& path);

// What a card's earlier-notes section shows (filled by the host from its store).
struct EarlierNotesViewInput {
    std::string status;  // "Loading earlier notes..." ...; "" when the cards say it all
    struct Card {
        std::string header;  // version · author · date
        std::string kind;    // "Note" or "Correction", with the verdict
        std::string text;
        std::string replies;
        bool done = false;
        std::vector<std::string> pictures;        // its pictures' paths, shown through `thumbnail`
        std::vector<std::string> picture_labels;  // "frame 12"; "" without a frame

        bool operator==(const Card&) const = default;
    };
    std::vector<Card> cards;
    EarlierThumbFunction thumbnail = nullptr;
    bool offer_older = false;
    bool offer_retry = false;
    bool oldest_stay = false;  // 200 held and more in the tool

    bool operator==(const EarlierNotesViewInput&) const = default;
};

struct NotesShotCard {
    int32_t row = -1;
    std::string number;  // "%02d" of row + 1
    bool current = false;
    bool no_notes_yet = false;
    std::string title;                     // shot name · version
    std::size_t title_distinct_start = 0;  // where it stops sharing its start with the other cards' titles
    std::string display_name;              // the title's tooltip
    uint32_t picture = 0;                  // the row's thumbnail texture; 0 for none
    std::string summary;                   // DrawingSummaryText
    int32_t status = 0;
    int32_t frame_count = 0;
    bool movie = false;
    NotePassage passage;
    std::string passage_text;  // "" without a passage
    // A note longer than the edit buffer holds is edited as a whole text,
    // never through the buffer's cut of it.
    bool long_note = false;
    std::vector<GuestNoteLine> guest_notes;
    std::vector<NotePictureEntry> pictures;
    std::string image_refusal;
    std::vector<PaintOverThumb> paint_overs;
    // How the row is linked to the tracker site connected now, and whether
    // its note still has to go there; filled by the host.
    std::string tracker_text;    // "" when there is nothing to say
    std::string tracker_detail;  // its tooltip
    int32_t tracker_state = 0;   // 0 nothing, 1 linked, 2 not linked, 3 another site, 4 an id missing
    int32_t publish_state = 0;   // 0 nothing, 1 to publish, 2 published, 3 not linked to a tracker shot
    std::string publish_tip;
    bool earlier_offered = false;  // the pipeline tool may hold earlier notes of the shot
    bool earlier_shown = false;
    std::string earlier_heading;  // "" for the plain "Earlier notes"
    EarlierNotesViewInput earlier;

    bool operator==(const NotesShotCard&) const = default;
};

struct NotesCardsInput {
    int32_t current_row = -1;
    bool only_annotated = false;
    int32_t default_start_number = 1001;
};

struct NotesCounts {
    int32_t notes = 0;     // rows that carry a note
    int32_t drawings = 0;  // frames with drawings, over all rows

    bool operator==(const NotesCounts&) const = default;
};

// The cards in playlist order, and the counts over every row, shown or not.
// Fills an empty edit buffer from its row's note first. Takes the playlist's
// row lock for the whole build.
std::vector<NotesShotCard> BuildNotesShotCards(PlaylistManager& playlist, const NotesCardsInput& input,
                                               NotesCounts* counts);

// "120 frames · 2 drawings · first at 00:00:41:20", each part only when it applies.
std::string DrawingSummaryText(int32_t frame_count, int32_t drawing_frames, const std::string& first_timecode);

// "3 notes · 2 drawings", "1 note", "4 drawings"; "No notes yet" when both are 0.
std::string NoteCountsText(const NotesCounts& counts);
