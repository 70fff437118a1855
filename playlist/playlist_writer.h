#pragma once
// Writing the playlist document: the row, tracking and header objects that
// the manager's document and other writers (the autosave snapshot, the
// session configuration) are made of, and the document's two text forms.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "model/framing_guides.h"
#include "model/playlist_item.h"
#include "playlist/kept_notes.h"

// The row object: the keys every row has, then those that apply. Media paths
// that are not UTF-8 are written with escapes (EscapeNonUtf8Path); other texts
// are made valid UTF-8.
nlohmann::json WritePlaylistRowJson(const PlaylistItem& row);

// Adds the view-setting keys of a row with saved settings: pixel aspect,
// zoom, pan, fit, flips, rotation, the grade in its full form and the input
// space name when it was chosen for the grade's input space.
void WriteSavedViewSettingsJson(nlohmann::json& object, const PlaylistItem& row);

// The "annotations" object: one member per frame, frames with an empty
// stroke list included, keyed by the frame number in decimal.
nlohmann::json WriteAnnotationsJson(const RowDrawings& drawings);

// The root object: "current_idx" and "playlist" always, "clip_annotations"
// when the kept-notes array is not empty, "framing_guides" when the guides
// differ from the defaults (a playlist that never showed guides says nothing
// of them).
nlohmann::json WritePlaylistHeaderJson(int32_t current_idx, nlohmann::json rows, const nlohmann::json& kept_notes,
                                       const FramingGuides& guides);

// The "clip_annotations" array: each entry that qualifies, in key order, its
// path escaped where it is not UTF-8 and the members this version does not
// know (by media key) written back beside the ones it writes.
nlohmann::json WriteKeptNotesArrayJson(const KeptNotesMap& kept, const std::map<std::string, JsonValue>& unknown_keys);

// Adds the root members a document held that this version does not write.
void AddUnknownRootMembers(nlohmann::json& root, const nlohmann::json& unknown_keys);

enum class PlaylistTextForm {
    kKept,     // a file people keep: 4 blanks per level, one final line feed
    kCompact,  // the autosave: one line, no blank outside strings, no line feed
};

// The document's text. Keys come out in byte order; non-ASCII characters are
// written as they are. Never fails: a byte that is not UTF-8 and escaped no
// escape before becomes U+FFFD.
std::string PlaylistDocumentText(const nlohmann::json& document, PlaylistTextForm form);

// A path as a UTF-8 text: valid UTF-8 comes back unchanged; in a path that
// is not, each byte of an ill-formed sequence and each "%" becomes "%" and two
// upper-case hex digits, and the first such path of the process is logged.
// Saving never fails on such a file name, and a load turns it back into the
// same bytes (UnescapeIllFormedPath, foundation/text.h).
std::string EscapeNonUtf8Path(std::string_view path);
