#include "playlist/open_playlist_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/debug_log.h"
#include "playlist/add_media_rows_find.h"
#include "playlist/clear_rows.h"
#include "playlist/other_playlist_text.h"
#include "playlist/playlist_manager.h"

namespace {

// Shot lists are small; anything larger is not one.
constexpr std::uintmax_t kLargestShotList = 64u << 20;

std::string LowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool IsOwnDocument(const std::string& path) {
    const std::string extension = LowerExtension(path);
    return extension == ".qjl" || extension == ".json";
}

bool ReadShotList(const std::string& path, std::string& text, std::string& error) {
    std::error_code code;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, code)) {
        error = "The playlist is not a file that can be read: " + path;
        return false;
    }
    if (std::filesystem::file_size(file, code) > kLargestShotList || code) {
        error = "The shot list is larger than 64 MiB and was not opened: " + path;
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        error = "The shot list could not be read: " + path;
        return false;
    }
    return true;
}

std::string ResolvedFrom(const std::filesystem::path& folder, const std::string& listed) {
    const std::filesystem::path media(listed);
    return (media.is_absolute() ? media : folder / media).lexically_normal().string();
}

bool IsRegularPlaylistFile(const std::string& path) {
    std::error_code code;
    return std::filesystem::is_regular_file(path, code);
}

OpenPlaylistFileResult OpenShotList(const std::string& path, OtherPlaylistKind kind, bool append) {
    OpenPlaylistFileResult result;
    std::string text;
    if (!ReadShotList(path, text, result.error)) return result;
    OtherPlaylistPaths listed = ParseOtherPlaylistText(text, kind);
    if (!listed.ok) {
        result.error = "The shot list could not be read (" + listed.error + "): " + path;
        return result;
    }
    if (!append && !Playlist().empty()) ClearPlaylistAndCaches();
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    result.refused = std::move(listed.refused);
    for (const std::string& entry : listed.paths) {
        const std::string media = ResolvedFrom(folder, entry);
        if (IsRegularPlaylistFile(media)) {
            AddMediaProbedInBackground(media);
        } else {
            result.refused.push_back(entry);
        }
    }
    for (const std::string& refused : result.refused)
        WriteDebugLog("[Playlist] shot list entry is not a file here, left out: " + refused);
    result.ok = true;
    return result;
}

}  // namespace

bool IsPlaylistOrEditFile(const std::string& path) {
    const std::string extension = LowerExtension(path);
    return IsOwnDocument(path) || extension == ".otio" || extension == ".edl" || extension == ".csv";
}

OpenPlaylistFileResult OpenPlaylistFile(const std::string& path, bool append) {
    OtherPlaylistKind kind;
    if (OtherPlaylistKindOf(path, kind)) return OpenShotList(path, kind, append);
    OpenPlaylistFileResult result;
    if (!IsOwnDocument(path)) {
        result.error = "Edit lists (.edl) cannot be opened in this build: " + path;
        return result;
    }
    result.ok = Playlist().LoadFromJson(path, append);
    if (!result.ok) result.error = "The playlist could not be opened (unreadable or not a valid playlist): " + path;
    return result;
}
