#pragma once
// Turning the media paths written in a playlist document into paths of this
// computer: relative paths against the document's folder, the studio's path
// rules, and the record of media that could not be found.
//
// A path inside a document is only data: these functions compare and build
// texts and ask the file system what is there (without opening it); they
// never run, open or delete what a path names.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_identity.h"
#include "playlist/playlist_manager.h"

// The system a path rule maps to.
enum class PathSystem : int32_t { Windows = 0, Linux = 1, MacOS = 2 };

// The system this program runs on: loaded documents and relinking map paths
// for it, so a "\" is never written into a path here.
inline constexpr PathSystem kRunningPathSystem = PathSystem::Linux;

struct PathRuleMapping {
    int32_t rule_index = -1;  // the rule used; -1 when none applied
    std::string path;         // the mapped path, or the input unchanged
};

// Maps the start of `path` through the rule with the longest matching `from`
// (the earlier one on a tie). `from` matches only up to a component boundary;
// letter case is ignored for the Windows target and for drive or server
// prefixes. The result is written with the target system's separator.
PathRuleMapping MapPathByRules(const std::string& path, const std::vector<PathRule>& rules, PathSystem target);

// True when the path names an existing file-system entry of any kind (a link
// is not followed). Any error counts as absent; nothing is opened.
bool PathExists(const std::string& path);

// The text before the last separator ("/", and "\" too when
// `backslash_separates`), at least its first character; empty without one.
std::string FolderOfPath(std::string_view path, bool backslash_separates);

// True for a text that starts with "/" or "\", or with a letter and ":".
bool IsAbsolutePathText(std::string_view path);

// The path below an absolute folder written relative to it ("A/a.exr" for
// "/shots/A/a.exr" below "/shots"); empty when the path is not below the
// folder. Components compare exactly, so another folder that differs only in
// letter case is never taken for this one, and no ".." is ever written.
std::string MakeRelativePath(std::string_view path, std::string_view folder);

// `name` alone when the folder is empty; folder + name when the folder ends
// with "/" or "\"; else folder + "/" + name.
std::string JoinFolderPath(std::string_view folder, std::string_view name);

// True for a text that begins with a URL scheme followed by "://" (the
// scheme: a letter, then letters, digits, "+", "-" or "."; at least two
// characters, so a drive letter is no scheme).
bool IsUrlPathText(std::string_view path);

// What one load of a document needs to resolve its paths.
struct DocumentPathContext {
    std::string folder;           // FolderOfPath of the document, both separators
    std::vector<PathRule> rules;  // the manager's rules when the load began
    PlaylistManager* manager = nullptr;
    bool media_missing = false;  // set when a path was not found
    // What the last resolved path is, links followed (Missing for one not
    // found and for a link to nothing): read once here, so the row need not
    // look at its file again before its probe.
    FileEntryType found_type = FileEntryType::Missing;
};

// The media path to use for a path read from the document: made absolute
// against the document's folder, mapped by the rules when that finds an
// existing entry, written with "/". A path that exists nowhere is added to
// the manager's MissingMediaPaths and sets `media_missing`. A URL is refused:
// the result is empty and the refusal is logged.
std::string ResolveLoadedPath(const std::string& path, DocumentPathContext& context);
