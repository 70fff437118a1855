/*
 * Gathers the notes kept outside the playlist's rows into plain entries and words the lines that
 * present them. BuildOffPlaylistNotes reads the playlist under its row lock and copies what it
 * needs, so the entries stay usable after the lock is gone. The wording functions work on their
 * arguments alone and touch no shared state; OffPlaylistLine extends OffPlaylistHeader with the
 * frame numbers.
 */
#include "review/notes/off_playlist_notes.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <mutex>

#include "foundation/paths.h"
#include "foundation/text.h"
#include "media/kinds/media_kinds.h"
#include "playlist/kept_notes.h"
#include "playlist/media_key.h"
#include "playlist/playlist_manager.h"
#include "playlist/row_frame_numbering.h"
#include "review/notes/notes_cards.h"

namespace {

bool IsHexDigest(std::string_view text) {
    // The lambda takes unsigned char because isxdigit is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes in a file name.
    return text.size() == 64 && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

// Three numbers get " ", ", " and " and " in turn. Index 0 is tested first, so a single number
// gets a plain space and no "and".
std::string SeparatorBefore(size_t index, size_t count) {
    if (index == 0) return " ";
    return index + 1 == count ? " and " : ", ";
}

}  // namespace

std::vector<OffPlaylistNotes> BuildOffPlaylistNotes(PlaylistManager& playlist, const std::string& track_b_path,
                                                    int32_t default_start_number, NotesCounts* counts) {
    std::vector<OffPlaylistNotes> entries;
    const std::string track_b_key = track_b_path.empty() ? std::string() : MediaKeyOf(track_b_path);
    std::lock_guard<std::recursive_mutex> lock(playlist.RowMutex);
    for (const auto& [key, kept] : playlist.kept_notes) {
        OffPlaylistNotes entry;
        entry.key = key;
        if (HasNonSpace(kept.text)) entry.text = kept.text;
        const RowFrameNumbering numbering(-1, IsMovieExtension(LowerExtensionOf(kept.path)), kept.path,
                                          default_start_number);
        const int64_t first = RowFrameNumbering::FirstFrameNumber(numbering);
        for (const int32_t frame : DrawnFrames(kept.drawings)) {  // in frame order
            // The sum is made in 64 bits and clamped before narrowing, so a large start number
            // cannot overflow int32_t. Clamped frames can end up with the same shown number, which
            // is why the frame index is kept beside it.
            const int64_t shown = std::clamp<int64_t>(first + frame, std::numeric_limits<int32_t>::min(),
                                                      std::numeric_limits<int32_t>::max());
            entry.frames.emplace_back(frame, static_cast<int32_t>(shown));
        }
        if (entry.text.empty() && entry.frames.empty()) continue;
        entry.name = KeptNotesDisplayName(kept.shot, kept.path);
        // Without a track B path the key is empty, and the first test keeps that from matching an
        // entry.
        entry.on_track_b = !track_b_key.empty() && key == track_b_key;
        if (counts != nullptr) {
            counts->notes += entry.text.empty() ? 0 : 1;
            counts->drawings += static_cast<int32_t>(entry.frames.size());
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string KeptNotesDisplayName(const std::string& name, const std::string& path) {
    if (!name.empty()) return name;
    const size_t separator = path.find_last_of("/\\");
    const std::string file = separator == std::string::npos ? path : path.substr(separator + 1);
    // The test covers the name up to its first dot; with no dot, find returns npos and substr
    // takes the whole name.
    if (!IsHexDigest(std::string_view(file).substr(0, file.find('.')))) return file;
    if (separator == std::string::npos) return "Downloaded preview";
    const std::string folder_path = path.substr(0, separator);
    const size_t parent = folder_path.find_last_of("/\\");
    return "Downloaded preview (" + (parent == std::string::npos ? folder_path : folder_path.substr(parent + 1)) + ")";
}

std::string OffPlaylistHeader(const std::string& name, bool on_track_b, int32_t frames_with_drawings) {
    std::string text = "Not in the playlist: " + name;
    if (on_track_b) text += " (track B)";
    // The text ends without a space because the first separator in OffPlaylistLine brings its own.
    if (frames_with_drawings > 0) text += frames_with_drawings == 1 ? " \u00b7 drawing at" : " \u00b7 drawings at";
    return text;
}

std::string OffPlaylistLine(const std::string& name, bool on_track_b, const std::vector<int32_t>& shown_numbers) {
    std::string text = OffPlaylistHeader(name, on_track_b, static_cast<int32_t>(shown_numbers.size()));
    for (size_t i = 0; i < shown_numbers.size(); ++i)
        text += SeparatorBefore(i, shown_numbers.size()) + std::to_string(shown_numbers[i]);
    return text;
}

std::string OffPlaylistFoldText(int32_t count) {
    return "Notes of " + std::to_string(count) + (count == 1 ? " shot" : " shots") + " not in this playlist";
}
