/*
 * Builds the text of a published note and cleans the names it is signed with. TrackerNoteBody
 * joins the frame passage, the row's own note and the guests' notes; TrackerNoteText puts the
 * reviewer line and any decision line above that body. Empty parts drop out together with their
 * separators, so callers can pass empty strings freely. CleanPersonName decodes UTF-8 through
 * CodePointAt to trim and shorten a name without splitting a character. The functions share no
 * state and need no call order.
 */
#include "tracker/tracker_note_text.h"

#include <cstdint>
#include <utility>

namespace {

constexpr int32_t kLastPassageFrame = 10000000;
constexpr std::size_t kLongestPersonName = 100;

// Invisible characters count as space too: a name made only of zero-width marks would otherwise
// pass as non-empty yet show as blank.
bool IsNameSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 || c == 0x180E ||
           (c >= 0x2000 && c <= 0x200F) || c == 0x2028 || c == 0x2029 || c == 0x202F || (c >= 0x205F && c <= 0x2064) ||
           c == 0x3000 || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The code point at `at` and its length in bytes; a byte that starts no valid
// sequence stands for itself, length 1, never white space.
std::pair<char32_t, std::size_t> CodePointAt(const std::string& text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    constexpr std::pair<char32_t, std::size_t> kInvalid{0xFFFFFFFFu, 1};
    if (lead < 0x80) return {lead, 1};
    std::size_t length = 0;
    // The range of the second byte depends on the lead. After E0 a byte below A0, or after F0 one
    // below 90, would be an overlong form; after F4 a byte above 8F would pass U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return kInvalid;
    }
    if (at + length > text.size()) return kInvalid;
    if (byte(at + 1) < low || byte(at + 1) > high) return kInvalid;
    // The mask keeps the lead's payload bits: 0x1F, 0x0F or 0x07 for lengths 2, 3 and 4. For C2
    // A0: C2 & 1F = 2, shifted by 6 is 0x80, and the 0x20 from A0 makes U+00A0.
    char32_t code = lead & (0xFF >> (length + 1));
    code = (code << 6) | (byte(at + 1) & 0x3F);
    for (std::size_t i = 2; i < length; ++i) {
        if (!IsContinuation(byte(at + i))) return kInvalid;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    return {code, length};
}

// Passage frames count from 0 and are shifted by the row's start frame when that is not negative:
// in 0, out 11, start 1001 gives "1001-1012". An unset, reversed or too large passage gives an
// empty string.
std::string PassageText(const PlaylistItem& row) {
    if (row.note_in < 0 || row.note_in > row.note_out || row.note_out > kLastPassageFrame) return {};
    const int32_t shift = row.start_frame >= 0 ? row.start_frame : 0;
    const std::string first = std::to_string(row.note_in + shift);
    return row.note_in == row.note_out ? first : first + "-" + std::to_string(row.note_out + shift);
}

}  // namespace

std::string RowNoteText(const PlaylistItem& row) {
    // Read as a C string, so the buffer must hold a terminating zero.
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
    // The passage is written only in front of a note; without a note it is dropped, and the first
    // guest's text then opens the body with no blank line before it.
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
    // The range check comes first because the value indexes kLabels. The decision must also still
    // be the row's status: decided 1 with status 1 gives "Approved by ...", but once the status
    // moves to 2 the line is empty.
    if (row.decided_status < 0 || row.decided_status > 2 || row.decided_status != row.status ||
        row.decided_by_name.empty())
        return {};
    return std::string(kLabels[row.decided_status]) + " by " + row.decided_by_name + " (online review)";
}

std::string CleanPersonName(const std::string& text) {
    std::string kept;
    // Control bytes go before the trimming, wherever they stand, and leave no space behind: a tab
    // between two words joins them.
    for (const char c : text)
        if (static_cast<unsigned char>(c) >= 32 && c != 127) kept.push_back(c);
    // `first` is the start of the first visible character and `end` the byte after the last one,
    // so spaces inside the name stay.
    std::size_t first = std::string::npos, end = 0;
    for (std::size_t at = 0; at < kept.size();) {
        const auto [code, length] = CodePointAt(kept, at);
        if (!IsNameSpace(code)) {
            if (first == std::string::npos) first = at;
            end = at + length;
        }
        at += length;
    }
    if (first == std::string::npos) return {};
    std::string name = kept.substr(first, end - first);
    if (name.size() > kLongestPersonName) {
        // Steps back while the first byte to be dropped is a continuation byte. If a three-byte
        // character starts at byte 99, the cut moves from 100 to 99 and the whole character goes.
        std::size_t cut = kLongestPersonName;
        while (cut > 0 && IsContinuation(static_cast<unsigned char>(name[cut]))) --cut;
        name.resize(cut);
    }
    return name;
}

std::string NoteHeaderSentence(const std::string& name) {
    return "Each note begins with \"" + TrackerNoteText(name, "", "") + "\".";
}
