#include "tracker/tracker_note_text.h"

#include <cstdint>

namespace {

constexpr int32_t kLastPassageFrame = 10000000;

std::string PassageText(const PlaylistItem& row) {
    if (row.note_in < 0 || row.note_in > row.note_out || row.note_out > kLastPassageFrame) return {};
    const int32_t shift = row.start_frame >= 0 ? row.start_frame : 0;
    const std::string first = std::to_string(row.note_in + shift);
    return row.note_in == row.note_out ? first : first + "-" + std::to_string(row.note_out + shift);
}

}  // namespace

std::string RowNoteText(const PlaylistItem& row) {
    const std::string edited(row.note_edit_buffer.data());
    return edited.empty() ? row.notes : edited;
}

std::string TrackerNoteText(const std::string& reviewer, const std::string& body, const std::string& decision_line) {
    std::string text = "Reviewer: " + (reviewer.empty() ? std::string("unknown") : reviewer);
    if (!decision_line.empty()) text += "\n" + decision_line;
    if (!body.empty()) text += "\n" + body;
    return text;
}

std::string TrackerNoteBody(const PlaylistItem& row) {
    const std::string note = RowNoteText(row);
    const std::string passage = PassageText(row);
    std::string body = note.empty() ? std::string() : passage.empty() ? note : passage + " \xC2\xB7 " + note;
    for (const GuestNote& guest : row.guest_notes) {
        if (guest.text.empty()) continue;
        if (!body.empty()) body += "\n\n";
        body += (guest.author_name.empty() ? std::string("Guest") : guest.author_name) + ": " + guest.text;
    }
    return body;
}

std::string OnlineDecisionLine(const PlaylistItem& row) {
    static const char* const kLabels[] = {"Pending", "Approved", "Not Approved"};
    if (row.decided_status < 0 || row.decided_status > 2 || row.decided_status != row.status || row.decided_by_name.empty())
        return {};
    return std::string(kLabels[row.decided_status]) + " by " + row.decided_by_name + " (online review)";
}
