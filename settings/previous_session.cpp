/*
 * Turns a last-session object into a playlist document, and works out the path and the list label
 * of the file meant to hold it. Nothing here writes that file: the functions return text or JSON
 * for their callers to store or show. The document starts from a fixed skeleton and takes over one
 * field at a time, so a missing or wrongly typed field falls back or is left out without spoiling
 * the others.
 */
#include "settings/previous_session.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "foundation/paths.h"
#include "foundation/profile_folder.h"

namespace {

constexpr const char* kPreviousSessionFile = "previous_session.qjl";

// Null, an empty object and an empty array say nothing worth copying.
bool HoldsSomething(const nlohmann::json& value) {
    // Only null and empty containers count as nothing; false, 0 and an empty string are content.
    if (value.is_null()) return false;
    return !((value.is_object() || value.is_array()) && value.empty());
}

int32_t CurrentIndexOf(const nlohmann::json& last_session) {
    const auto found = last_session.find("current_index");
    if (found == last_session.end() || !found->is_number_integer()) return -1;
    // Unsigned values are tested before the signed read below, where a huge one would wrap into
    // range: 18446744073709551611 would read as -5 and be accepted.
    if (found->is_number_unsigned() && found->get<uint64_t>() > std::numeric_limits<int32_t>::max()) return -1;
    const int64_t index = found->get<int64_t>();
    const bool fits = index >= std::numeric_limits<int32_t>::min() && index <= std::numeric_limits<int32_t>::max();
    return fits ? static_cast<int32_t>(index) : -1;
}

std::string FormatMinute(const std::tm& time) {
    char text[64];
    // strftime returns 0 when the text does not fit, which gives an empty string here;
    // PreviousSessionLabel then leaves out the brackets.
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &time);
    return std::string(text, length);
}

}  // namespace

std::string PreviousSessionPlaylistPath() {
    // Thread-safe once-only initialisation; never throws (FindProfileFolder
    // sets the folder even when it cannot be created).
    static const std::string path = [] {
        std::string folder, error;
        FindProfileFolder(folder, error);
        return PreviousSessionPlaylistPathIn(folder);
    }();
    return path;
}

std::string PreviousSessionPlaylistPathIn(const std::string& profile_folder) {
    // Without a folder the bare file name is returned, a path relative to the current directory.
    if (profile_folder.empty()) return kPreviousSessionFile;
    const bool ends_with_separator = profile_folder.back() == '/';
    return profile_folder + (ends_with_separator ? "" : "/") + kPreviousSessionFile;
}

nlohmann::json LastSessionAsPlaylistJson(const nlohmann::json& last_session) {
    nlohmann::json document = {{"current_idx", -1}, {"playlist", nlohmann::json::array()}};
    if (!last_session.is_object()) return document;
    document["current_idx"] = CurrentIndexOf(last_session);
    const auto playlist = last_session.find("playlist");
    if (playlist != last_session.end() && playlist->is_array()) document["playlist"] = *playlist;
    const auto notes = last_session.find("clip_annotations");
    if (notes != last_session.end() && HoldsSomething(*notes)) document["clip_annotations"] = *notes;
    const auto guides = last_session.find("framing_guides");
    // Unlike the annotations above, an empty object is copied too.
    if (guides != last_session.end() && guides->is_object()) document["framing_guides"] = *guides;
    return document;
}

std::string PreviousSessionLabel(const std::string& playlist_path, const std::string& previous_session_path,
                                 const std::optional<std::tm>& written_at, bool windows_rules) {
    if (NormalizePathLexically(playlist_path, windows_rules) ==
        NormalizePathLexically(previous_session_path, windows_rules)) {
        const std::string when = written_at ? FormatMinute(*written_at) : std::string();
        return when.empty() ? "Previous session" : "Previous session (" + when + ")";
    }
    return FileNameAfterSeparator(playlist_path, windows_rules);
}
