#pragma once
// Notes written by guests of a review session, as kept on a row and as they arrive.
#include <cstdint>
#include <string>
#include <vector>

#include "model/note_attachment.h"

// A note that a guest wrote, kept on its playlist row.
inline constexpr size_t kMostGuestNotesPerRow = 64;
inline constexpr size_t kMostGuestNoteTextBytes = 8000;
struct GuestNote {
    std::string note_id;
    std::string author_id;
    std::string author_name;
    std::string text;
    int64_t rev = 0;
    double client_ts = 0.0;  // the author's clock when the note was written, 0 or more
    std::vector<NoteAttachment> attachments;

    bool operator==(const GuestNote&) const = default;
};

// A guest's picture that still has to be fetched from the relay.
struct NoteImage {
    std::string attachment_id;  // "att-" plus 32 hex digits
    std::string name;
    std::string content_type;
    std::string sha256;
    int64_t bytes = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const NoteImage&) const = default;
};

struct GuestNotes {
    // A note-taker's note as read from a session message.
    struct Incoming {
        std::string note_id;
        std::string sender_id;  // the seat that sent it
        std::string item_id;    // the playlist row it belongs to
        std::string text;
        std::string author_name;
        int32_t playlist_idx = 0;  // the row's index in the sender's playlist
        int64_t rev = 0;
        double client_ts = 0.0;
        std::vector<NoteImage> attachments;

        bool operator==(const Incoming&) const = default;
    };
};
