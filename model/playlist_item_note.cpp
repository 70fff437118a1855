#include "model/playlist_item_note.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr size_t kMaxNoteBytes = kNoteEditBufferSize - 1;
// A UTF-8 character is at most 4 bytes, so at most 3 continuation bytes need skipping.
constexpr size_t kMaxContinuationBytes = 3;

bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// What the buffer shows of `notes` after a fill: the boundary cut, read up to a zero.
std::string_view FilledView(std::string_view notes) {
    std::string_view cut = notes.substr(0, Utf8PrefixLength(notes, kMaxNoteBytes));
    return cut.substr(0, std::min(cut.size(), cut.find('\0')));
}

}  // namespace

size_t Utf8PrefixLength(std::string_view text, size_t max_bytes) {
    if (text.size() <= max_bytes) return text.size();
    size_t cut = max_bytes;
    // Step back over the continuation bytes of a character that does not fit;
    // ill-formed runs of continuation bytes are cut anywhere past three.
    for (size_t steps = 0; cut > 0 && steps < kMaxContinuationBytes && IsContinuationByte(text[cut]); ++steps) {
        --cut;
    }
    return IsContinuationByte(text[cut]) ? max_bytes : cut;
}

std::string NoteEditBufferText(const PlaylistItem& item) {
    const char* data = item.note_edit_buffer.data();
    return std::string(data, strnlen(data, item.note_edit_buffer.size()));
}

std::string PlaylistItemNoteText(const PlaylistItem& item) {
    std::string buffer = NoteEditBufferText(item);
    if (buffer.empty()) return item.notes;
    const std::string_view filled = FilledView(item.notes);
    if (filled.size() < item.notes.size() && filled == buffer) return item.notes;
    return buffer;
}

void SetNoteEditBuffer(PlaylistItem& item, std::string_view text) {
    const size_t length = Utf8PrefixLength(text, kMaxNoteBytes);
    if (length == 0) {
        item.note_edit_buffer.Clear();
        return;
    }
    char* bytes = item.note_edit_buffer.Writable();
    std::memset(bytes, 0, item.note_edit_buffer.size());
    std::memcpy(bytes, text.data(), length);
}

void FillNoteEditBufferFromNotes(PlaylistItem& item) {
    if (item.note_edit_buffer[0] != '\0' || item.notes.empty()) return;
    SetNoteEditBuffer(item, item.notes);
}
