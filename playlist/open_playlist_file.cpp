#include "playlist/open_playlist_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "foundation/debug_log.h"
#include "foundation/row_walks_hold.h"
#include "foundation/text.h"
#include "playlist/add_media_rows_find.h"
#include "platform/files.h"
#include "playlist/clear_rows.h"
#include "playlist/current_playlist_file.h"
#include "playlist/document_memory_limit.h"
#include "playlist/other_playlist_text.h"
#include "playlist/playlist_manager.h"

namespace {

// Shot lists are small; anything larger is not one.
constexpr std::uintmax_t kLargestShotList = 64u << 20;

bool IsOwnDocument(const std::string& path) { return IsOwnPlaylistExtension(PlaylistExtensionOf(path)); }

bool ReadShotList(const std::string& path, std::string& text, std::string& error) {
    std::error_code code;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(file, code)) {
        error = "The playlist is not a file that can be read: " + path;
        return false;
    }
    const std::uintmax_t size = std::filesystem::file_size(file, code);
    if (code) {
        error = "The shot list's size could not be read, so it was not opened: " + path;
        return false;
    }
    if (size > kLargestShotList) {
        error = "The shot list was not opened (the file is " + FormatByteSize(size) + ", more than the " +
                FormatByteSize(kLargestShotList) + " a shot list may be): " + path;
        return false;
    }
    if (const std::string too_large = DocumentMemoryRefusal(size); !too_large.empty()) {
        error = "The shot list was not opened (" + too_large + "): " + path;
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

// A clip that is not there yet still becomes a row, which tells the user it
// is missing; only what is there but no file (a folder, a pipe) is left out.
bool CanBeAListedRow(const std::string& path) {
    std::error_code code;
    const std::filesystem::file_status status = std::filesystem::status(path, code);
    return !std::filesystem::exists(status) || std::filesystem::is_regular_file(status);
}

// Replacing the rows would lose notes saved nowhere else: the autosave,
// brought up to date, is kept beside itself first.
void KeepAutosaveBeforeImport(PlaylistManager& playlist) {
    if (playlist.autosave_path.empty() || playlist.size() == 0) return;
    playlist.AutoSaveTick(true);
    std::ifstream in(playlist.autosave_path, std::ios::binary);
    if (!in) return;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string kept =
        (std::filesystem::path(playlist.autosave_path).parent_path() / "autosave.before-import.qjl").string();
    const FileReplaceResult written = ReplaceFileDurably(kept, text);
    (written.Succeeded() ? WriteInfoLog : WriteWarningLog)(
        written.Succeeded()
            ? "[Playlist] the playlist before the import is kept in " + kept
            : "[Playlist] could not keep the playlist before the import in " + kept + ": " + written.error);
}

// The whole file is read and its rows resolved before anything changes: a
// list that gives no row leaves the open playlist alone.
OpenPlaylistFileResult OpenShotList(const std::string& path, PlaylistFormats::Kind kind, bool append) {
    OpenPlaylistFileResult result;
    std::string text;
    if (!ReadShotList(path, text, result.error)) return result;
    OtherPlaylistResult listed = ParseOtherPlaylistText(text, kind);
    if (!listed.ok) {
        result.error = "The shot list could not be read (" + listed.error + "): " + path;
        return result;
    }
    // Relative paths and an edit list's bare clip names count from the list's own folder.
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    result.refused = std::move(listed.refused);
    std::vector<std::string> media;
    for (const std::string& entry : listed.paths) {
        const std::string resolved = ResolvedFrom(folder, entry);
        if (CanBeAListedRow(resolved)) media.push_back(resolved);
        else
            result.refused.push_back(entry);
    }
    for (const std::string& refused : result.refused)
        WriteWarningLog("[Playlist] shot list entry is not a file here, left out: " + refused);
    if (media.empty() && !append) {
        result.error = listed.paths.empty() && result.refused.empty()
                           ? "The list names no clip, so the open playlist was kept: " + path
                           : "No clip of the list is a file here, so the open playlist was kept: " + path;
        return result;
    }
    if (!append && !Playlist().empty()) {
        KeepAutosaveBeforeImport(Playlist());
        ClearPlaylistAndCaches();
    }
    if (!append) SetCurrentPlaylistFile(std::string());
    HoldRowWalks(true, true);  // as a playlist document's load does: the rows' walks wait for the first picture
    for (const std::string& file : media) AddMediaProbedInBackground(file);
    result.ok = true;
    return result;
}

}  // namespace

bool IsOwnPlaylistDocument(const std::string& path) { return IsOwnDocument(path); }

bool IsPlaylistOrEditFile(const std::string& path) {
    PlaylistFormats::Kind kind;
    return IsOwnDocument(path) || OtherPlaylistKindOf(path, kind);
}

OpenPlaylistFileResult OpenPlaylistFile(const std::string& path, bool append) {
    PlaylistFormats::Kind kind;
    if (OtherPlaylistKindOf(path, kind)) return OpenShotList(path, kind, append);
    OpenPlaylistFileResult result;
    std::string why;
    result.ok = Playlist().LoadFromJson(path, append, &why);
    if (!result.ok)
        result.error = why.empty() ? "The playlist could not be opened (unreadable or not a valid playlist): " + path
                                   : "The playlist was not opened (" + why + "): " + path;
    return result;
}
