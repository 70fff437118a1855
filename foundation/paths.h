#pragma once
// Path helpers: taking file paths apart and comparing them.
//
// Paths are UTF-8 texts used as they are (no conversion). Either separator,
// "/" or "\", may occur in a path read from a playlist made on another system,
// so the text helpers accept both; anything this program derives is written
// with "/". Lower-casing is ASCII only. Stateless; safe from any thread.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// ---- Names and folders (pure text) ------------------------------------------------

// The text after the last "/" or "\"; the whole path without one; empty when
// the path ends with a separator.
std::string FileNameOf(std::string_view path);
// As FileNameOf with `either_separator`; otherwise only "/" separates and a
// "\" is an ordinary character.
std::string FileNameAfterSeparator(std::string_view path, bool either_separator);
// The text before the last separator, without it; empty when there is none.
// A path whose only separator is a leading "/" lies in the root folder "/".
std::string FolderOf(std::string_view path);

// The path as the desktop writes it for a person: a path inside `home` (or
// `home` itself) with that part written "~", so a menu names the folder
// without a long prefix; any other path, or an empty or root `home`, as it is.
std::string PathWithHomeAsTilde(std::string_view path, std::string_view home);

// ---- Extensions ---------------------------------------------------------------------

// The file name's extension by path grammar, without its dot, lower-cased;
// empty for none, for ".", "..", a leading-dot name such as ".profile", or a
// trailing dot.
std::string FileExtensionNoDot(std::string_view path);
// The text after the path's last ".", lower-cased, when that dot lies in the
// file name and is not its first byte; empty otherwise.
std::string LowerExtensionOf(std::string_view path);

// ---- Keys, containment and checks -----------------------------------------------------

// The key of decoded frames, clip records and clip tables. On this system "/"
// is the only separator and "\" is a byte of a name, so the key is the path
// itself: letter case is kept (see platform/path_rules.h) and nothing is folded.
// Windows-made playlists turn their "\" into "/" when they are read.
std::string NormalizePathKey(std::string_view path);
// The lexically normal form written with "/": runs of separators merged, "."
// dropped, "name/.." folded, ".." right after the root dropped; "." when
// nothing is left. `lower_case` also lowers A-Z; callers that compare paths of
// this system pass kPathKeysFoldCase.
std::string NormalizePathLexically(std::string_view path, bool lower_case);
// The paths in their order, each dropped when its lexically normal form
// (lower-cased when asked; "\" splits only where given paths use it as a
// separator) equals an earlier one's: launch files, the single-instance hand-off.
std::vector<std::string> UniquePathsByKey(const std::vector<std::string>& paths, bool lower_case);
// True when the path names a regular file of exactly `size` bytes; false for
// a symbolic link (even to such a file), a folder, a missing file and any
// file-system error. A link is never taken for the file: it could lead out of
// the folder it lies in.
bool FileHasSize(const std::string& path, uint64_t size);
// Makes the missing folders a file path lies in, so that a file can be
// written where it was asked for. A failure is not reported here: the write
// that follows fails and names the cause.
void MakeFoldersOf(const std::string& path);
// True when the path is absolute and ends in ".pdf", ".csv" or ".html" (any
// case): the check on where an exported notes file may be written or opened.
// With `drive_and_network_roots`, a drive letter, ":" and a slash, or two
// backslashes also start an absolute path: a request may name a place on
// another system.
bool IsAbsoluteNotesExportPath(std::string_view path, bool drive_and_network_roots = false);
