#include "playlist/playlist_document.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <stdexcept>
#include <string>

#include "foundation/concurrency.h"
#include "foundation/text.h"
#include "playlist/media_key.h"
#include "foundation/json_text.h"

namespace {

using json = nlohmann::json;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kTryBackup = " Open a backup copy of the playlist, or the autosave, instead.";

constexpr std::string_view kRootKeys[] = {"clip_annotations", "current_idx", "framing_guides", "paths_relative",
                                          "playlist"};
constexpr std::string_view kRowKeys[] = {
    "annotations",
    "attachments",
    "cdl",
    "color_space_user_set",
    "custom_fps",
    "custom_par",
    "fit_mode",
    "flip_h",
    "flip_v",
    "grading",
    "guest_notes",
    "has_saved_settings",
    "in_frame",
    "input_space_name",
    "is_video",
    "note_in",
    "note_out",
    "notes",
    "out_frame",
    "pan_x",
    "pan_y",
    "par_idx",
    "path",
    "rotation",
    "single_frame",
    "source_swf",
    "start_frame",
    "status",
    "target_fps_idx",
    "x_tracking",
    "zoom",
};
constexpr std::string_view kKeptEntryKeys[] = {"annotations", "attachments", "note_in", "note_out",
                                               "notes",       "path",        "shot"};

template <std::size_t N>
json UnknownMembers(const json& object, const std::string_view (&known)[N]) {
    json unknown = json::object();
    for (const auto& [key, value] : object.items()) {
        if (std::find(std::begin(known), std::end(known), key) == std::end(known)) unknown[key] = value;
    }
    return unknown;
}

// The byte offset at which arrays and objects first nest deeper than the
// limit, or npos. Runs before the parse, so that no reader, copy or compare
// ever walks a value deeper than that.
std::size_t OffsetOfTooDeepNesting(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const char c = text[at];
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return at;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return std::string_view::npos;
}

// Stands in for each byte that is not UTF-8, so that a hand-edited file with
// such a byte still parses: U+FDD0, a noncharacter no text of ours holds.
constexpr std::string_view kIllFormedMark = "\xEF\xB7\x90";

bool HoldsIllFormedMark(const json& value) { return JsonText(value).find(kIllFormedMark) != std::string::npos; }

// Takes out the elements of `array` that held a byte that is not UTF-8, with
// one warning each: only they are refused, never the whole document.
void DropMarkedElements(json& array, const std::string& what, std::vector<std::string>& warnings) {
    if (!array.is_array()) return;
    json kept = json::array();
    for (std::size_t index = 0; index < array.size(); ++index) {
        if (!HoldsIllFormedMark(array[index])) {
            kept.push_back(std::move(array[index]));
            continue;
        }
        warnings.push_back(what + " " + std::to_string(index + 1) +
                           " holds bytes that are not UTF-8 (the file was changed outside the player), left out");
    }
    array = std::move(kept);
}

void DropMarkedValues(json& root, std::vector<std::string>& warnings) {
    if (!root.is_object()) return;
    if (auto rows = root.find("playlist"); rows != root.end()) DropMarkedElements(*rows, "row", warnings);
    if (auto kept = root.find("clip_annotations"); kept != root.end())
        DropMarkedElements(*kept, "clip_annotations entry", warnings);
    for (auto member = root.begin(); member != root.end();) {
        if (HoldsIllFormedMark(member.value())) {
            warnings.push_back("the member \"" + SanitizeUtf8(member.key()) +
                               "\" holds bytes that are not UTF-8, left out");
            member = root.erase(member);
        } else {
            ++member;
        }
    }
}

PlaylistDocumentParse Failure(PlaylistDocumentProblem problem, std::string message) {
    PlaylistDocumentParse result;
    result.problem = problem;
    result.message = std::move(message);
    return result;
}

// A row that a load adds: one with media, or one without media that a tracker
// item stands for.
bool RowIsAdded(const PlaylistItem& row) { return !row.path.empty() || !row.x_tracking->tracker_kind.empty(); }

// One row read into `row`; false, with why in `failure`, when a value of it
// cannot be read.
bool ReadRow(const json& element, PlaylistDocumentRow& row, std::vector<std::string>& warnings, std::string& failure) {
    const auto path = element.find("path");
    if (path != element.end()) row.item.path = path->get<std::string>();
    try {
        ReadPlaylistRowJson(element, row.item, warnings);
    } catch (const std::exception& error) {
        failure = error.what();
        return false;
    }
    if (RowIsAdded(row.item)) row.unknown_keys = UnknownMembers(element, kRowKeys);
    return true;
}

// Each row is read in its place (a row carries its note's edit buffer, which
// a move copies whole), several ranges of rows at once: a thousand rows are
// read at every load and every save's check. A load keeps only each row's
// unknown members: its rows are read again onto the rows it adds, so a record
// kept here would only be made and thrown away in the load's own turn. The
// warnings, and the first row that cannot be read, come out in the rows' order.
void ReadRows(const json& rows, PlaylistDocument& document, PlaylistRowsKept kept_form) {
    // Short ranges, many more than the threads: a helper that joins late, or
    // a thread taken off its processor on a busy machine, holds back only a
    // few rows while the others take the rest.
    constexpr uint64_t kRowsPerRange = 16;
    const bool records = kept_form == PlaylistRowsKept::kRecords;
    const std::size_t first = document.rows.size(), count = rows.size();
    if (records) document.rows.resize(first + count);
    std::vector<std::vector<std::string>> warnings(count);
    std::vector<std::string> failures(count);
    std::vector<char> read(count, 0), added(count, 0);
    std::vector<json> unknown(records ? 0 : count);
    const auto read_one = [&](uint64_t i) {
        if (records) {
            read[i] = ReadRow(rows[i], document.rows[first + i], warnings[i], failures[i]);
            return;
        }
        PlaylistDocumentRow row;
        read[i] = ReadRow(rows[i], row, warnings[i], failures[i]);
        added[i] = RowIsAdded(row.item) ? 1 : 0;
        unknown[i] = std::move(row.unknown_keys);
    };
    const uint64_t ranges = (count + kRowsPerRange - 1) / kRowsPerRange;
    const auto read_range = [&](uint64_t range) {
        for (uint64_t i = range * count / ranges; i < (range + 1) * count / ranges; ++i) read_one(i);
    };
    // A short document is read on the caller's thread alone.
    if (ranges == 1) read_range(0);
    else
        RunParallelFor(ranges, read_range);
    std::size_t kept = first;
    for (std::size_t i = 0; i < count; ++i) {
        if (!read[i])
            throw std::runtime_error("row " + std::to_string(i + 1) + " holds a value this player cannot read (" +
                                     failures[i] + ")");
        document.warnings.insert(document.warnings.end(), warnings[i].begin(), warnings[i].end());
        if (!records) {
            if (added[i]) document.row_unknown_keys.push_back(std::move(unknown[i]));
            continue;
        }
        if (!RowIsAdded(document.rows[first + i].item)) continue;
        if (kept != first + i) document.rows[kept] = std::move(document.rows[first + i]);
        ++kept;
    }
    if (records) document.rows.resize(kept);
}

// "current_idx" when it is an integer, clamped to the rows read.
void ReadCurrentIndex(const json& root, PlaylistDocument& document) {
    const auto found = root.find("current_idx");
    if (found == root.end() || !found->is_number_integer()) return;
    const int64_t last = static_cast<int64_t>(document.rows.size() + document.row_unknown_keys.size()) - 1;
    int64_t index = std::numeric_limits<int64_t>::max();
    if (!found->is_number_unsigned()) index = found->get<int64_t>();
    else if (found->get<uint64_t>() < static_cast<uint64_t>(index))
        index = found->get<int64_t>();
    index = std::max<int64_t>(std::min(index, last), -1);
    document.current_idx = static_cast<int32_t>(index);
    document.has_current_idx = true;
}

void ReadKeptNotes(const json& value, PlaylistDocument& document) {
    if (!value.is_array()) {
        // Nothing this version can merge; it goes back into the file as it came.
        document.unknown_keys["clip_annotations"] = value;
        return;
    }
    for (std::size_t index = 0; index < value.size(); ++index) {
        const json& element = value[index];
        if (!element.is_object()) continue;
        const auto path = element.find("path");
        if (path == element.end() || !path->is_string()) continue;
        const std::string key = MediaKeyOf(path->get_ref<const std::string&>());
        try {
            MergeKeptNotesEntryJson(document.kept_notes[key], element);
        } catch (const std::exception& error) {
            document.warnings.push_back("clip_annotations entry " + std::to_string(index + 1) + " (" +
                                        SanitizeUtf8(path->get_ref<const std::string&>()) + "): " + error.what() +
                                        ", left out");
        }
        json unknown = UnknownMembers(element, kKeptEntryKeys);
        if (!unknown.empty()) document.kept_notes_unknown_keys[key].update(unknown);
    }
}

PlaylistDocument ReadDocument(const json& root, PlaylistRowsKept rows_kept) {
    PlaylistDocument document;
    document.unknown_keys = UnknownMembers(root, kRootKeys);
    ReadRows(root.at("playlist"), document, rows_kept);
    ReadCurrentIndex(root, document);
    document.paths_relative = ReadBoolKey(root, "paths_relative");
    const auto guides = root.find("framing_guides");
    if (guides != root.end()) document.framing_guides = *guides;
    const auto kept = root.find("clip_annotations");
    if (kept != root.end()) ReadKeptNotes(*kept, document);
    return document;
}

}  // namespace

json UnknownKeptEntryMembers(const json& element) { return UnknownMembers(element, kKeptEntryKeys); }

PlaylistDocumentParse ParsePlaylistDocument(std::string_view text, PlaylistRowsKept kept) {
    if (!text.empty() && static_cast<unsigned char>(text[0]) == 0xEF) {
        if (text.substr(0, kByteOrderMark.size()) != kByteOrderMark) {
            return Failure(PlaylistDocumentProblem::kNotJson,
                           "The file is not a playlist document: it starts with a broken byte-order "
                           "mark (the byte 0xEF without 0xBB 0xBF after it)." +
                               std::string(kTryBackup));
        }
        text.remove_prefix(kByteOrderMark.size());
    }
    const std::size_t too_deep = OffsetOfTooDeepNesting(text, kMaxPlaylistDocumentDepth);
    if (too_deep != std::string_view::npos) {
        return Failure(PlaylistDocumentProblem::kNotJson,
                       "The playlist document nests lists and objects more than " +
                           std::to_string(kMaxPlaylistDocumentDepth) + " levels deep (at byte " +
                           std::to_string(too_deep) + "); at most " + std::to_string(kMaxPlaylistDocumentDepth) +
                           " are allowed, so the file is refused." + std::string(kTryBackup));
    }
    const bool well_formed = IsWellFormedUtf8(text);
    const std::string marked = well_formed ? std::string() : ReplaceIllFormedUtf8(text, kIllFormedMark);
    if (!well_formed) text = marked;
    json root;
    try {
        root = json::parse(text.begin(), text.end());
    } catch (const json::exception& error) {
        return Failure(PlaylistDocumentProblem::kNotJson,
                       "The file is not a playlist document: its text is not valid JSON (" + std::string(error.what()) +
                           ")." + std::string(kTryBackup));
    }
    if (!root.is_object() || !root.contains("playlist")) {
        return Failure(PlaylistDocumentProblem::kNotAPlaylist,
                       "The file holds JSON but not a playlist: it has no \"playlist\" list. Open a "
                       ".qjl file saved by this player.");
    }
    std::vector<std::string> dropped;
    if (!well_formed) DropMarkedValues(root, dropped);
    std::string problem = ValidatePlaylistJson(root);
    if (!problem.empty()) return Failure(PlaylistDocumentProblem::kRefused, std::move(problem));
    PlaylistDocumentParse result;
    try {
        result.document = ReadDocument(root, kept);
    } catch (const std::exception& error) {
        return Failure(PlaylistDocumentProblem::kRefused, error.what());
    }
    result.document.warnings.insert(result.document.warnings.begin(), dropped.begin(), dropped.end());
    result.root = std::move(root);
    return result;
}

bool PlaylistJsonSingleFrame(const json& document, const std::string& path) {
    if (!document.is_object()) return false;
    const auto rows = document.find("playlist");
    if (rows == document.end() || !rows->is_array()) return false;
    for (const json& row : *rows) {
        if (!row.is_object()) continue;
        const auto found = row.find("path");
        if (found == row.end() || !found->is_string() || found->get_ref<const std::string&>() != path) {
            continue;
        }
        return ReadBoolKey(row, "single_frame");
    }
    return false;
}
