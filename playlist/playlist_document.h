#pragma once
// The playlist document (".qjl"): what a playlist file, the autosave and an
// export with images hold, as one record. Reading goes through
// ParsePlaylistDocument, which checks the whole text before anything is taken
// from it. Writing is the playlist manager's (PlaylistManager::ToJson, from
// what a load placed in it, with playlist/playlist_writer.h).
//
// People keep these files for years and pass them between player versions, so
// the record keeps every key this version does not know, at the root, in each
// row and in each kept-notes entry, and the writer puts them back unchanged.
// Paths in a document are data only: nothing here opens, resolves or tests them.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "model/playlist_item.h"
#include "playlist/kept_notes.h"

// Arrays and objects may nest this deep, the root object counting as level 1.
// The player's own content stays below 16 levels; the limit bounds what kept
// unknown values can hold, so copying, comparing and writing them back never
// runs out of stack.
inline constexpr int kMaxPlaylistDocumentDepth = 64;

// One element of "playlist".
struct PlaylistDocumentRow {
    PlaylistItem item;
    // Members of the row object that this version does not read, written back
    // as read. A member the writer makes itself always wins over a kept one.
    nlohmann::json unknown_keys = nlohmann::json::object();
};

struct PlaylistDocument {
    // "current_idx": taken only when it is an integer (clamped to -1 .. the
    // last row); `has_current_idx` is false otherwise, and a load then keeps
    // the current row it had.
    int32_t current_idx = -1;
    bool has_current_idx = false;
    std::vector<PlaylistDocumentRow> rows;  // only rows that a load adds
    // In place of `rows` when only their unknown members were kept: those of
    // each row a load adds, in order.
    std::vector<nlohmann::json> row_unknown_keys;
    // "clip_annotations", by the media key of each entry's path as stored (a
    // load resolves the paths and keys them again).
    KeptNotesMap kept_notes;
    // Unknown members of each kept entry, by the same media key.
    std::map<std::string, nlohmann::json> kept_notes_unknown_keys;
    // The "framing_guides" object as stored; null when absent. Its JSON form
    // belongs to the viewer, which reads it at load.
    nlohmann::json framing_guides;
    bool paths_relative = false;  // "paths_relative" is the boolean true
    // Root members that this version does not read.
    nlohmann::json unknown_keys = nlohmann::json::object();
    // Single values that were left out while the rest was read, one sentence
    // each ending in ", left out"; a load logs them.
    std::vector<std::string> warnings;
};

// The members of one "clip_annotations" element that this version does not read.
nlohmann::json UnknownKeptEntryMembers(const nlohmann::json& element);

// Why a text is not taken as a playlist document.
enum class PlaylistDocumentProblem {
    kNone = 0,
    kNotJson,       // damaged: not JSON, bad UTF-8, a broken byte-order mark, too deep
    kNotAPlaylist,  // JSON of another program: not an object, or no "playlist" key
    kRefused,       // a playlist whose values fail the checks
};

struct PlaylistDocumentParse {
    PlaylistDocumentProblem problem = PlaylistDocumentProblem::kNone;
    std::string message;  // a plain sentence; empty when the document was taken
    PlaylistDocument document;
    // The parsed root as the document was taken: without the rows and kept
    // entries that held bytes that are not UTF-8. Null on any problem.
    nlohmann::json root;

    bool ok() const { return problem == PlaylistDocumentProblem::kNone; }
};

// What a parse keeps of each row it reads and checks: its whole record in
// `rows`, or only its unknown members in `row_unknown_keys` (for a load, which
// reads every row again onto the row it adds).
enum class PlaylistRowsKept { kRecords, kUnknownMembers };

// Parses, checks and reads a playlist document from the file's whole text
// (one leading byte-order mark is skipped). Never throws; on any problem the
// result's document is empty.
PlaylistDocumentParse ParsePlaylistDocument(std::string_view text, PlaylistRowsKept kept = PlaylistRowsKept::kRecords);

// The first problem of a parsed document's shape and numbers, as a message;
// empty when it may be loaded. Checks the types of the keys a load reads and
// that every number fits the member it fills.
std::string ValidatePlaylistJson(const nlohmann::json& document);

// Fills `row` from a row object that passed ValidatePlaylistJson. Each single
// value left out adds a sentence to `warnings`; an unreadable drawing frame is
// dropped quietly.
void ReadPlaylistRowJson(const nlohmann::json& element, PlaylistItem& row, std::vector<std::string>& warnings);

// Reads an "annotations" value (an object keyed by frame number, or an array
// indexed by it) into the row's drawings, frame by frame; a frame whose key is
// not a 32-bit number or whose strokes do not read is dropped.
void ReadAnnotationsJson(const nlohmann::json& value, PlaylistItem& row);

// The key's value when it is a boolean; false for anything else, also when
// `object` is not an object.
bool ReadBoolKey(const nlohmann::json& object, const char* key);

// Whether the first element of the document's "playlist" whose "path" equals
// `path` byte for byte has "single_frame" true. Any other shape gives false.
bool PlaylistJsonSingleFrame(const nlohmann::json& document, const std::string& path);
