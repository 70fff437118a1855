/*
 * Picks one media file to stand for a folder: it lists the folder, keeps regular files whose
 * extension is accepted, sorts the names and joins the first to the folder path. Failures come
 * back as an empty string, through error codes.
 */
#include "playback/track_b/folder_media_file.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "foundation/paths.h"
#include "media/kinds/media_kinds.h"

namespace fs = std::filesystem;

namespace {

bool IsFolderMediaName(const std::string& name, const std::function<bool(const std::string&)>& is_movie,
                       bool allow_kvbx) {
    const std::string extension = LowerExtensionOf(name);
    if (extension.empty()) return false;
    // An empty is_movie is allowed and leaves just the picture checks.
    if (is_movie && is_movie(extension)) return true;
    if (allow_kvbx && ExtensionHasRole(extension, kOwnPicture)) return true;
    return ExtensionHasRole(extension, kFolderPicture);
}

}  // namespace

std::string FirstMediaFileInFolder(const std::string& folder,
                                   const std::function<bool(const std::string& extension)>& is_movie, bool allow_kvbx) {
    // The listing order of a Linux folder means nothing, so the names are
    // sorted: the same folder always gives the same clip.
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator it(folder, error); !error && it != fs::directory_iterator(); it.increment(error)) {
        // Kept apart from the listing's error, so one unreadable entry is skipped without ending
        // the loop.
        std::error_code kind_error;
        if (!it->is_regular_file(kind_error) || kind_error) continue;
        std::string name = it->path().filename().string();
        if (IsFolderMediaName(name, is_movie, allow_kvbx)) names.push_back(std::move(name));
    }
    // A listing that breaks off midway is dropped whole, since its smallest name may not be the
    // folder's first.
    if (error || names.empty()) return {};
    // Byte order puts "shot10.exr" before "shot2.exr", and capitals before small letters.
    std::sort(names.begin(), names.end());
    return (fs::path(folder) / names.front()).string();
}

std::string FirstMediaFileInFolder(const std::string& folder) {
    return FirstMediaFileInFolder(
        folder, [](const std::string& extension) { return IsMovieExtension(extension); }, true);
}
