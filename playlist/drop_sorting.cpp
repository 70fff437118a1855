/*
 * Distributes the paths of one drop over the lists of a SortedDrop. SortDroppedPaths sets colour
 * configurations apart, finds out whether a folder is among the rest, then hands files to TakeFile
 * and folders to WalkFolder, which passes its own finds to TakeFile. A DropWalk carries the
 * options, the result and the entry count through all of them. Sequences are grouped last, when
 * the list of media is complete.
 */
#include "playlist/drop_sorting.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "foundation/paths.h"
#include "media/kinds/media_kinds.h"
#include "media/readers/file_kind.h"
#include "playlist/other_playlist_text.h"

namespace fs = std::filesystem;

namespace {

bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size()) return false;
    return std::equal(tail.begin(), tail.end(), text.end() - static_cast<std::ptrdiff_t>(tail.size()),
                      [](char a, char b) {
                          // Folds A to Z only, whatever the locale, so the bytes of non-ASCII
                          // names compare as they are.
                          const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
                          return lower(a) == lower(b);
                      });
}

struct DropWalk {
    const DropSortOptions& options;
    SortedDrop& sorted;
    // One count for the whole drop, not for each folder: with a cap of 20000, a first folder of
    // 15000 entries leaves 5000 for the next. Subfolders and files of other kinds count too.
    std::size_t entries_seen = 0;
};

// `folder_drop` tells that the drop holds a folder, `found_in_folder` that this file came out of a
// walk. A file dropped beside a folder has only the first set: it joins import_paths, yet is still
// remembered or refused by its own name.
void TakeFile(const std::string& path, bool folder_drop, bool found_in_folder, DropWalk& walk) {
    SortedDrop& sorted = walk.sorted;
    // A playlist extension settles the kind at once; is_media_file is never asked about such a
    // file.
    DroppedFileKind kind = ClassifyDroppedFile(path);
    // Files found in folders go by their names: the walk never opens them.
    if (kind != DroppedFileKind::Playlist && !found_in_folder && walk.options.is_media_file)
        kind = walk.options.is_media_file(path) ? DroppedFileKind::Media : DroppedFileKind::Other;
    switch (kind) {
        case DroppedFileKind::Media:
            (folder_drop ? sorted.import_paths : sorted.media_paths).push_back(path);
            // Files from a walk are not listed one by one; SortDroppedPaths remembers their folder
            // instead.
            if (!found_in_folder) sorted.recent_media.push_back(path);
            break;
        case DroppedFileKind::Playlist:
            if (found_in_folder) break;
            if (!folder_drop) sorted.playlist_paths.push_back(path);
            sorted.recent_playlists.push_back(path);
            break;
        case DroppedFileKind::Other:
            if (!found_in_folder) sorted.refused.push_back(path);
            break;
    }
}

// Walks a dropped folder: unreadable folders and entries are skipped, an
// error while advancing ends this folder's walk, links to folders are not
// followed, and the shared entry cap ends every walk.
void WalkFolder(const std::string& folder, DropWalk& walk) {
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        if (++walk.entries_seen > walk.options.walk_entry_cap) {
            walk.sorted.walk_capped = true;
            return;
        }
        // Kept apart from `error`, which the loop tests: one unreadable entry is skipped without
        // ending the walk. is_regular_file follows links, so a link to a file is taken.
        std::error_code status_error;
        if (it->is_regular_file(status_error) && !status_error) TakeFile(it->path().string(), true, true, walk);
    }
}

bool IsExistingFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error) && !error;
}

}  // namespace

bool IsPictureExtension(std::string_view extension) { return ExtensionHasRole(extension, kDropStill); }

bool IsColourConfigPath(std::string_view path) {
    return EndsWithIgnoringCase(path, ".ocio") || EndsWithIgnoringCase(path, ".ocioz");
}

DroppedFileKind ClassifyDroppedFile(const std::string& path) {
    const std::string extension = FileExtensionNoDot(path);
    if (IsMovieExtension(extension) || IsPictureExtension(extension)) return DroppedFileKind::Media;
    if (IsPlaylistFileExtension(extension)) return DroppedFileKind::Playlist;
    return DroppedFileKind::Other;
}

SortedDrop SortDroppedPaths(const std::vector<std::string>& paths, const DropSortOptions& options) {
    SortedDrop sorted;
    std::vector<std::string> rest;
    // Decided by name before any look at the file system, so even a folder with such a name is
    // neither walked nor makes this a folder drop.
    for (const std::string& path : paths) (IsColourConfigPath(path) ? sorted.colour_configs : rest).push_back(path);
    // Must be known before the first TakeFile, since a file sorted ahead of the folder already has
    // to go to import_paths.
    sorted.folder_drop = std::any_of(rest.begin(), rest.end(), IsExistingFolder);
    std::sort(rest.begin(), rest.end());

    DropWalk walk{options, sorted};
    for (const std::string& path : rest) {
        std::error_code error;
        // status follows links, so a link to a folder that is itself dropped is walked, unlike the
        // links met inside a walk.
        const fs::file_status status = fs::status(path, error);
        // Addresses are never files, even when a folder of that name exists.
        if (error || !fs::exists(status) || IsWebAddress(path)) {
            sorted.refused.push_back(path);
        } else if (fs::is_regular_file(status)) {
            TakeFile(path, sorted.folder_drop, false, walk);
        } else if (fs::is_directory(status)) {
            // A folder goes to the recent list only if its walk added media. The sizes can be
            // compared because grouping has not yet shortened the list.
            const std::size_t found_before = sorted.import_paths.size();
            WalkFolder(path, walk);
            if (sorted.import_paths.size() > found_before) sorted.recent_media.push_back(path);
        } else {
            sorted.refused.push_back(path);  // pipes, devices and sockets are never opened
        }
    }

    const auto grouped = [&](const std::vector<std::string>& list, const SequenceGroupAcceptor& acceptor) {
        return GroupFilesIntoSequences(list, IsPictureExtension, true, options.auto_detect_sequence, acceptor);
    };
    // TakeFile fills just one of these two lists in a drop, so only that one needs grouping.
    if (sorted.folder_drop) {
        sorted.import_paths = grouped(sorted.import_paths, options.folder_acceptor);
    } else {
        sorted.media_paths = grouped(sorted.media_paths, options.dropped_acceptor);
    }
    return sorted;
}

std::vector<std::string> RejectedFileNames(std::string_view listing) {
    std::vector<std::string> names;
    while (!listing.empty()) {
        const size_t end = listing.find('\n');
        const std::string_view line = listing.substr(0, end);
        listing = end == std::string_view::npos ? std::string_view() : listing.substr(end + 1);
        if (line.empty()) continue;
        const size_t slash = line.find_last_of("/\\");
        names.emplace_back(slash == std::string_view::npos ? line : line.substr(slash + 1));
    }
    return names;
}
