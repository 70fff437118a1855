#include "settings/unclosed_run_autosave.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "settings/atomic_write.h"
#include "settings/last_session_object.h"
#include "settings/recent_lists.h"

namespace {

using nlohmann::json;

// What a reviewer wrote on a row; the view and colour settings follow the
// rows and are not worth a second copy on their own.
constexpr const char* kWorkKeys[] = {"path",      "notes",  "annotations", "in_frame",
                                     "out_frame", "status", "attachments", "guest_notes"};

const json& AutosaveMember(const json& object, const char* key) {
    static const json none;
    if (!object.is_object()) return none;
    const auto found = object.find(key);
    return found == object.end() ? none : *found;
}

// The rows that name media, as the last session writes them.
std::vector<json> RowsWithPaths(const json& document) {
    std::vector<json> rows;
    const json& playlist = AutosaveMember(document, "playlist");
    if (!playlist.is_array()) return rows;
    for (const json& row : playlist) {
        const json& path = AutosaveMember(row, "path");
        if (path.is_string() && !path.get_ref<const std::string&>().empty()) rows.push_back(row);
    }
    return rows;
}

// Absent, null, an empty text, list or object, or the number `none`.
bool SaysNothing(const json& value, int none) {
    if (value.is_null() || (value.is_number_integer() && value == none)) return true;
    if (value.is_string()) return value.get_ref<const std::string&>().empty();
    return (value.is_array() || value.is_object()) && value.empty();
}

// A key one writer leaves out where the other writes its default is no difference.
bool SameValue(const char* key, const json& a, const json& b) {
    if (a == b) return true;
    const std::string name = key;
    const int none = name == "in_frame" || name == "out_frame" ? -1 : 0;
    return SaysNothing(a, none) && SaysNothing(b, none);
}

bool SameWork(const json& a, const json& b) {
    for (const char* key : kWorkKeys)
        if (!SameValue(key, AutosaveMember(a, key), AutosaveMember(b, key))) return false;
    return true;
}

int64_t FileTimeSeconds(const std::filesystem::path& path) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error) return 0;
    const auto system = std::chrono::file_clock::to_sys(written);
    return std::chrono::duration_cast<std::chrono::seconds>(system.time_since_epoch()).count();
}

bool ReadDocument(const std::string& path, json& document) {
    std::ifstream in(std::filesystem::u8path(path), std::ios::binary);
    if (!in) return false;
    std::stringstream text;
    text << in.rdbuf();
    try {
        document = json::parse(text.str());
    } catch (const std::exception& error) {
        WriteWarningLog("[Session] the autosave " + SanitizeUtf8(path) + " of the previous run is unreadable (" +
                        error.what() + "): it is left as it is");
        return false;
    }
    return document.is_object();
}

}  // namespace

bool AutosaveHoldsWorkBeyond(const json& autosave, const json& last_session) {
    const std::vector<json> saved = RowsWithPaths(autosave);
    if (saved.empty()) return false;
    const std::vector<json> kept = RowsWithPaths(last_session);
    if (saved.size() != kept.size()) return true;
    for (std::size_t i = 0; i < saved.size(); ++i)
        if (!SameWork(saved[i], kept[i])) return true;
    return !SameValue("clip_annotations", AutosaveMember(autosave, "clip_annotations"),
                      AutosaveMember(last_session, "clip_annotations"));
}

json LastSessionOfPlaylistDocument(const json& document, int64_t saved_at) {
    json last = {{"playlist", RowsWithPaths(document)}, {"playhead", 0}, {"playlist_path", ""}, {"saved_at", saved_at}};
    const json& current = AutosaveMember(document, "current_idx");
    last["current_index"] = current.is_number_integer() ? current : json(0);
    if (const json& notes = AutosaveMember(document, "clip_annotations"); !notes.is_null())
        last["clip_annotations"] = notes;
    if (const json& guides = AutosaveMember(document, "framing_guides"); guides.is_object())
        last["framing_guides"] = guides;
    return last;
}

bool KeepAutosaveOfUnclosedRun(const std::string& autosave_path, const std::string& previous_session_path) {
    std::error_code error;
    if (autosave_path.empty() || !std::filesystem::exists(std::filesystem::u8path(autosave_path), error)) return false;
    json autosave;
    if (!ReadDocument(autosave_path, autosave)) return false;
    if (!AutosaveHoldsWorkBeyond(autosave, LastSessionObject())) return false;

    const std::size_t rows = RowsWithPaths(autosave).size();
    const std::string shown = SanitizeUtf8(previous_session_path);
    const int64_t written_at = FileTimeSeconds(std::filesystem::u8path(autosave_path));
    KeepLastSessionObject(LastSessionOfPlaylistDocument(autosave, written_at));
    if (!WriteFileAtomically(previous_session_path, autosave)) {
        WriteWarningLog("[Session] the previous run ended without closing; its autosaved playlist (" +
                        std::to_string(rows) + " clip(s)) could not be set aside in " + shown +
                        ": it is offered as the last session only");
        return true;
    }
    AddRecentPlaylist(previous_session_path);
    WriteInfoLog("[Session] the previous run ended without closing: its autosaved playlist (" + std::to_string(rows) +
                 " clip(s)) is set aside in " + shown +
                 ", listed first in the recent playlists and taken as the last session");
    return true;
}
