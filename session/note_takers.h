#pragma once
// What the host of an online review keeps of its note-takers: who they are,
// the notes whose shot is not in the playlist yet, the shot each last wrote
// on, and the rounds of a Finish Review that waits for them to say "done".
// Also the readers of their "review_note" and "review_finish" texts and the
// placing of a note among a row's guest notes.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "model/guest_note.h"

inline constexpr size_t kMostNoteTakers = 256;
inline constexpr size_t kMostKeptAsideNotes = 64;
inline constexpr size_t kMostReviewNoteBytes = 16384;
inline constexpr size_t kMostReviewFinishBytes = 4096;

// "notes_taker" of a presence: 1, 0, or -1 when missing or not a boolean.
int32_t ReadNotesTakerFlag(const nlohmann::json& presence);

// False with the first failed check's word in `error` (when given).
bool ReadReviewNoteMessage(const nlohmann::json& message, GuestNotes::Incoming& note, std::string* error,
                           size_t text_bytes);

struct NoteTakerDone {
    std::string sender_id;
    std::string author_name;  // empty when not given
    int32_t round = 0;
};
bool ReadReviewFinishMessage(const nlohmann::json& message, NoteTakerDone& done, std::string* error,
                             size_t text_bytes);

// What placing a note did to a row's guest notes.
enum class GuestNoteChange : int32_t {
    Added = 0,      // it has content now and had none
    Changed = 1,    // its content changed
    Emptied = 2,    // its content is gone
    Unchanged = 3,  // nothing visible (an old revision, the same text, an empty new note)
    OtherAuthor = 4,
    RowFull = 5,    // 64 notes with content already
};
// Merges a note-taker's note into the row's guest notes: a higher revision of
// the same author's note replaces it; a new note takes the place of an empty
// one when the row is full.
GuestNoteChange ApplyGuestNote(std::vector<GuestNote>& notes, const GuestNotes::Incoming& note,
                               const std::string& author_name);

// "<name> is still writing (<shot>)." for each pair of (name, shot), joined
// by a space; "A note-taker" for an empty name, no brackets without a shot.
std::string StillWritingText(const std::vector<std::pair<std::string, std::string>>& writing);

// One online review's note-taker records (the host's; reset for a new session id).
struct NoteTakerRecords {
    std::string session_id;
    std::vector<std::string> note_takers;  // arrival order
    std::deque<GuestNotes::Incoming> kept_aside;
    int64_t kept_aside_generation = -1;    // the playlist's, at the last try
    std::map<std::string, std::string> last_shot;  // sender id -> file name

    // Finish Review's rounds.
    int32_t round = 0;
    bool waiting = false;
    std::vector<std::string> waited;
    std::vector<bool> done;

    // A presence of `sender_id`: leaving or "notes_taker": false removes it,
    // true adds it (at most 256); -1 changes nothing.
    void NotePresence(const std::string& sender_id, bool disconnecting, int32_t flag);
    bool IsNoteTaker(const std::string& sender_id) const;
    // Keeps a note whose shot is missing, dropping the oldest past 64.
    void KeepAside(GuestNotes::Incoming note, int64_t generation);
    void RememberShot(const std::string& sender_id, const std::string& item_id);

    // Starts a round for these note-takers; false (nothing changes) when none.
    bool BeginRound(const std::vector<std::string>& present);
    void EndRound();
    // A "done" for `round`: true when it marked a waited note-taker.
    bool MarkDone(const std::string& sender_id, int32_t round);
    // A note from a waited note-taker that said "done": true when it counts as writing again.
    bool MarkWritingAgain(const std::string& sender_id);
    // The waited note-takers whose "done" has not come, in order.
    std::vector<std::string> StillWriting() const;
};

// The host's "review_finish" text for phase 0 "ending", 1 "resumed" or 2
// "finished"; empty for a round below 1 or a text past 4 KiB.
std::string MakeReviewFinishMessage(const std::string& session_id, const std::string& sender_id, double timestamp,
                                    int32_t round, int32_t phase);
const char* ReviewFinishPhaseWord(int32_t phase);
