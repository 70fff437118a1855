#pragma once
// One note of the host's shots as the relay's web page receives it: a
// "review_note" text of the sync session, its text and author name cut on
// character boundaries so that the whole message stays within 32 KiB.
#include <cstddef>
#include <cstdint>
#include <string>

#include "review/notes/row_note_messages.h"

struct ReviewNoteEnvelope {
    std::string session_id;
    std::string sender_id;
    std::string author_name;  // this seat's name, "Host" when empty
    double timestamp = 0.0;
    int64_t client_time_ms = 0;
};

inline constexpr std::size_t kReviewNoteTextLimit = 16000;
inline constexpr std::size_t kReviewNoteAuthorLimit = 128;
inline constexpr std::size_t kReviewNoteDrawnFramesLimit = 500;
inline constexpr std::size_t kReviewNoteMessageLimit = 32768;

// The longest start of `text` of at most `limit` bytes that does not end
// inside a UTF-8 character.
std::string Utf8Prefix(const std::string& text, std::size_t limit);

// The message for `note` of the row `item_id`, or "" when not even the note
// without its text fits; `cut` (may be null) says the text was shortened.
std::string BuildReviewNoteMessage(const ReviewNoteEnvelope& envelope, const SessionNote& note,
                                   const std::string& item_id, bool* cut);
