#pragma once
// Whole-file replacement that survives a crash or a power cut at any moment.
#include <string>
#include <string_view>

// The step of a replacement that failed; None when the file was replaced.
enum class FileReplaceFailure {
    None,
    OpenTemporary,   // the temporary file could not be created
    WriteTemporary,  // writing it, flushing it to disk or closing it failed
    ReplaceTarget,   // renaming it over the target failed
};

// Who may read the new file: the owner only (0600: everything the program
// keeps for itself), or, for a file the user exports, everyone the user's
// umask allows (platform/made_file_modes.h).
enum class FileAccess { OwnerOnly, Exported };

struct FileReplaceResult {
    FileReplaceFailure failure = FileReplaceFailure::None;
    std::string temporary_path;  // the target's path followed by the temporary suffix
    std::string error;           // the system's message for the failing step

    bool Succeeded() const { return failure == FileReplaceFailure::None; }
};

// Writes `contents` to `path` + `temporary_suffix` (created afresh, never through a link),
// flushes it to disk, renames it over `path` and flushes the folder, so a reader
// or a crash sees either the old file or the whole new one. On any failure the
// old file is left as it was and the temporary file is removed. An empty path
// (a file of a profile that is not there) is refused. Writers of one
// path are expected to take turns: a leftover temporary file is deleted first.
FileReplaceResult ReplaceFileDurably(const std::string& path, std::string_view contents,
                                     FileAccess access = FileAccess::OwnerOnly,
                                     std::string_view temporary_suffix = ".tmp");

// The same for a file that must not exist yet: the new file appears whole
// under `path` or not at all, and a file already there (or a link) is never
// replaced; that case fails as ReplaceTarget ("File exists").
FileReplaceResult CreateFileDurably(const std::string& path, std::string_view contents,
                                    FileAccess access = FileAccess::OwnerOnly);

// Writes `contents` over the file at `path` in place (created when absent),
// never through a symbolic link: a link planted under the name makes the
// write fail instead of changing the file it points to. False with the
// system's message in `error` on any failure.
bool WriteFileInPlaceNoFollow(const std::string& path, std::string_view contents, std::string& error);
