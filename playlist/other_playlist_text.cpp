/*
 * Turns the text of another tool's playlist into media paths, and tells playlist files apart by
 * extension. OtherPlaylistKindOf gives the kind a caller then passes, with the text, to
 * ParseOtherPlaylistText; that picks the reader for the kind and lets KeepFilesOnly split the
 * findings into paths and refused addresses. The extension questions share one constant table, so
 * a format is added or dropped there. Nothing is kept between calls.
 */
#include "playlist/other_playlist_text.h"

#include <algorithm>
#include <array>
#include <optional>

#include <nlohmann/json.hpp>

#include "foundation/paths.h"
#include "foundation/text.h"
#include "media/readers/file_kind.h"
#include "playlist/csv_playlist_reader.h"
#include "playlist/otio_json_text.h"
#include "playlist/otio_reader.h"

namespace {

// Both lists keep the document's order. The error is set here as a notice while `ok` stays true,
// so a caller must test `ok` and not whether the error is empty: three entries with one address
// give two paths, one refusal and a notice starting with "1".
void KeepFilesOnly(std::vector<std::string> found, OtherPlaylistResult& result) {
    for (std::string& path : found) (IsWebAddress(path) ? result.refused : result.paths).push_back(std::move(path));
    if (!result.refused.empty())
        result.error = std::to_string(result.refused.size()) +
                       " address(es) left out: only media files on disk can be opened from a playlist";
}

}  // namespace

// Cutting down to the file name first keeps a folder's dot out of it: "shots.v2/list" has no
// extension, and "cut.v2.EDL" gives "edl".
std::string PlaylistExtensionOf(std::string_view path) {
    const std::string name = FileNameOf(path);
    const std::size_t dot = name.rfind('.');
    // Without this return, npos + 1 wraps to 0 and the whole name would pass as the extension: a
    // file named just "csv" would count as a CSV list.
    if (dot == std::string::npos) return {};
    return LowercaseAscii(name.substr(dot + 1));
}

namespace {

// Every playlist document this player opens, by its extension; the ones other
// tools write carry the kind their reader takes.
struct PlaylistDocumentExtension {
    std::string_view extension;
    // Empty marks the player's own documents; IsOwnPlaylistExtension and OtherPlaylistKindOf both
    // decide by that.
    std::optional<PlaylistFormats::Kind> other_kind;
};
// The array size must match the rows. A spare entry would have an empty extension and so match
// every path without one, as an own document.
constexpr std::array<PlaylistDocumentExtension, 5> kPlaylistDocumentExtensions{{{"qjl", std::nullopt},
                                                                                {"json", std::nullopt},
                                                                                {"otio", PlaylistFormats::Kind::Otio},
                                                                                {"csv", PlaylistFormats::Kind::Csv},
                                                                                {"edl", PlaylistFormats::Kind::Edl}}};

// Compares exactly, so the caller passes lower case without the dot. The pointer leads into the
// constant table and stays valid after the argument is gone.
const PlaylistDocumentExtension* PlaylistDocumentOf(std::string_view extension) {
    for (const PlaylistDocumentExtension& document : kPlaylistDocumentExtensions)
        if (document.extension == extension) return &document;
    return nullptr;
}

}  // namespace

bool IsPlaylistFileExtension(std::string_view extension) { return PlaylistDocumentOf(extension) != nullptr; }

bool IsOwnPlaylistExtension(std::string_view extension) {
    const PlaylistDocumentExtension* document = PlaylistDocumentOf(extension);
    return document != nullptr && !document->other_kind;
}

// `kind` is written only when the result is true; callers pass it uninitialised and must not read
// it after false.
bool OtherPlaylistKindOf(std::string_view path, PlaylistFormats::Kind& kind) {
    const PlaylistDocumentExtension* document = PlaylistDocumentOf(PlaylistExtensionOf(path));
    if (document == nullptr || !document->other_kind) return false;
    kind = *document->other_kind;
    return true;
}

namespace {

// The result is a view into the caller's text, valid only as long as that text.
std::string_view TrimmedBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// The trimmed name after `marker` in the line; empty without one.
std::string_view NameAfter(std::string_view line, std::string_view marker) {
    const size_t at = line.find(marker);
    return at == std::string_view::npos ? std::string_view() : TrimmedBlanks(line.substr(at + marker.size()));
}

// An event line starts with its event number.
bool IsEventLine(std::string_view line) {
    // One leading digit decides and the number is not parsed: "  002 ..." starts an event, "* FROM
    // CLIP NAME: A" does not.
    line = TrimmedBlanks(line);
    return !line.empty() && line.front() >= '0' && line.front() <= '9';
}

}  // namespace

std::vector<std::string> ReadEdlClipNames(std::string_view text) {
    constexpr std::string_view kFrom = "* FROM CLIP NAME:";
    constexpr std::string_view kTo = "* TO CLIP NAME:";
    std::vector<std::string> names;
    // A transition's event names both clips; the outgoing one was listed by
    // the event before, so the event stands for the clip it brings in.
    std::optional<size_t> event_name;
    size_t start = 0;
    // `<=` gives the text after the last line break, even an empty one, its own pass; `start` then
    // becomes size + 1 and ends the loop.
    while (start <= text.size()) {
        // CR LF yields an extra empty line between the two characters, which matches no marker and
        // leaves the current event as it is.
        const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        // Forget the previous event's name before reading on, or a later "TO" name would overwrite
        // a clip of an earlier event.
        if (IsEventLine(line)) event_name.reset();
        if (const std::string_view to = NameAfter(line, kTo); !to.empty() && event_name) {
            // With names {A}, an event "FROM A", "TO B" first grows the list to {A, A}, then
            // replaces index 1, giving {A, B}.
            names[*event_name] = std::string(to);
        } else if (!to.empty()) {
            names.emplace_back(to);
        } else if (const std::string_view from = NameAfter(line, kFrom); !from.empty()) {
            // Taken before the append, so it is the new name's index; an index, unlike a pointer,
            // survives the vector's growth.
            event_name = names.size();
            names.emplace_back(from);
        }
    }
    return names;
}

OtherPlaylistResult ParseOtherPlaylistText(std::string_view text, PlaylistFormats::Kind kind) {
    OtherPlaylistResult result;
    std::vector<std::string> found;
    if (kind == PlaylistFormats::Kind::Otio) {
        const nlohmann::json root = ParseOtioJson(text);
        if (root.is_discarded()) {
            result.error = "not JSON: no OTIO timeline";
            return result;
        }
        found = OtioMediaPaths(root);
    } else if (kind == PlaylistFormats::Kind::Edl) {
        // No failure branch here: text without clip names gives an empty list and still ends as
        // ok.
        found = ReadEdlClipNames(text);
    } else if (!ReadCsvPaths(text, found, result.error)) {
        return result;
    }
    result.ok = true;
    // Runs after `ok` is set, so a list of nothing but addresses still succeeds, with no paths and
    // all entries refused.
    KeepFilesOnly(std::move(found), result);
    return result;
}
