#pragma once
// Note-takers of an online review, as the host sees them: who announced
// itself as one, the notes they send ("review_note") placed on the shots
// (revisions merged, at most 64 per shot), the notes whose shot is not in
// the playlist yet kept aside, and their "done" at the end of a review
// ("review_finish"); with the message the host sends at the review's end.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/guest_note.h"

inline constexpr std::size_t kMostNoteTakers = 256;
inline constexpr std::size_t kMostKeptAsideNotes = 64;
inline constexpr int32_t kNoteTakerLogLines = 5;

// A presence's "notes_taker": 1, 0, or -1 when missing or not a boolean.
int ReadNotesTakerFlag(const nlohmann::json& presence);
// A presence keeps the list: leaving or "notes_taker" false takes the seat
// out, true puts it in (at most 256).
void UpdateNoteTakerList(std::vector<std::string>& list, const nlohmann::json& presence);

// False with the first failed check's word in `error`; `text_bytes` is the
// received text's length (past 16 KiB is refused).
bool ReadReviewNoteMessage(const nlohmann::json& message, GuestNotes::Incoming& note, std::string* error,
                           std::size_t text_bytes);

// A note-taker's "done" for a round.
struct NoteTakerDone {
    std::string sender_id;
    std::string author_name;
    int32_t round = 0;
};
bool ReadReviewFinishMessage(const nlohmann::json& message, NoteTakerDone& done, std::string* error,
                             std::size_t text_bytes);

// The host's "review_finish": phase 0 "ending", 1 "resumed", 2 "finished"
// (any other code an empty phase); empty for a round below 1.
std::string MakeReviewFinishMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                    int32_t round, int32_t phase);

// Who a guest note is by: the seat's name in the room, else the name the
// note carries, at most 128 bytes cut at a character's start.
std::string NoteAuthorName(const std::string& seat_name, const std::string& author_name);

// What a note did to a shot's guest notes.
enum class GuestNoteOutcome : int {
    Added = 0,        // now has content, had none
    Changed = 1,      // a visible change
    Emptied = 2,      // had content, has none now
    Unchanged = 3,    // an older or equal revision, or nothing visible
    OtherAuthor = 4,  // the note id belongs to another seat's note
    ShotFull = 5,     // 64 notes with content already
};
// A note's revision merged into (or added to) the shot's guest notes; a new
// note in a full shot takes the place of the first note without content.
GuestNoteOutcome ApplyIncomingGuestNote(std::vector<GuestNote>& notes, const GuestNotes::Incoming& note,
                                        const std::string& author_name);

// A round of waiting for the note-takers at the end of a review.
struct FinishRound {
    int32_t round = 0;
    bool waiting = false;
    std::vector<std::string> waited;  // sender ids
    std::vector<bool> done;           // one per waited id
};

// What the host keeps of its note-takers in one session.
struct NoteTakerBook {
    std::string session_id;
    std::vector<std::string> note_takers;
    std::deque<GuestNotes::Incoming> kept_aside;
    int64_t kept_generation = -1;                  // the playlist's generation when a note was last kept
    std::map<std::string, std::string> last_shot;  // sender id -> file name of the shot
    int32_t log_lines_left = kNoteTakerLogLines;
    FinishRound finish;
};

// The line to log for one more note-taker refusal within the budget; empty
// when the budget is spent (the last line says so).
std::string NoteTakerLogLine(NoteTakerBook& book, const std::string& text);
// Keeps a note whose shot is missing; the oldest goes past 64.
void KeepNoteAside(NoteTakerBook& book, GuestNotes::Incoming note, int64_t generation);
// A "done" of the current round from a waited note-taker not done yet: marked.
bool MarkFinishRoundDone(FinishRound& round, const NoteTakerDone& done);
// The last shot a note-taker wrote on (at most 256 note-takers remembered).
void RememberLastShot(NoteTakerBook& book, const std::string& sender_id, const std::string& item_id);
