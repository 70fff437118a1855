/*
 * Turns the path texts written in a document into paths to use on this machine. ResolveLoadedPath
 * refuses web addresses and unifies the slashes; FindWrittenPath then joins the text to the
 * document's folder, passes it through MapPathByRules and asks the file system whether the mapped
 * or the unmapped path exists. The DocumentPathContext carries the folder and rules in, and
 * found_type and media_missing out. The manager's MissingMediaPaths is the only shared state
 * touched, under its RowMutex. Apart from the existence checks, the helpers work on text alone.
 */
#include "playlist/document_paths.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "foundation/debug_log.h"
#include "foundation/text.h"
#include "platform/file_identity.h"
#include "playlist/relink_search.h"

namespace {

std::string WithSlashes(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

// "//server..." names a share whose letter case never matters.
bool StartsWithServer(std::string_view text) {
    // Expects forward slashes already. The length test comes first so that text[2] exists; a bare
    // "//" and "///x" do not count as servers.
    return text.size() > 2 && text[0] == '/' && text[1] == '/' && text[2] != '/';
}

// `from` with slashes, trailing ones removed except the one of a drive root
// ("X:/") and the text "//".
std::string RulePrefix(std::string_view from) {
    std::string prefix = WithSlashes(from);
    // The size test keeps a lone "/" whole, so a rule for the root still has a last character for
    // EndsAtComponent to look at.
    while (prefix.size() > 1 && prefix.back() == '/') {
        if (prefix.size() == 3 && prefix[1] == ':') break;
        if (prefix == "//") break;
        prefix.pop_back();
    }
    return prefix;
}

bool StartsWith(std::string_view text, std::string_view prefix, bool fold_case) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char a = text[i];
        char b = prefix[i];
        if (fold_case) {
            // std::tolower is undefined for negative values, which the bytes of non-ASCII names
            // are wherever char is signed; hence the cast.
            a = static_cast<char>(std::tolower(static_cast<unsigned char>(a)));
            b = static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
        }
        if (a != b) return false;
    }
    return true;
}

// The prefix must end where a path component ends, so "/mnt/projects" never
// matches "/mnt/projectsX".
bool EndsAtComponent(std::string_view path, std::string_view prefix) {
    // Call this only after StartsWith has matched: the path is then at least as long as the
    // prefix, and the equal-length test first makes path[prefix.size()] a real character. The
    // prefix must not be empty.
    return path.size() == prefix.size() || prefix.back() == '/' || path[prefix.size()] == '/';
}

const std::string& TargetText(const PathRule& rule, PathSystem target) {
    switch (target) {
        case PathSystem::Windows: return rule.to_windows;
        case PathSystem::Linux: return rule.to_linux;
        case PathSystem::MacOS: break;
    }
    return rule.to_macos;
}

std::string WithSeparator(std::string text, char separator, bool backslash_too) {
    for (char& c : text) {
        if (c == '/' || (backslash_too && c == '\\')) c = separator;
    }
    return text;
}

}  // namespace

// Example for Windows: with from "/mnt/proj/" and to_windows "P:\show", the prefix is "/mnt/proj"
// (9 characters). "/mnt/proj/a/b.exr" leaves "/a/b.exr", which loses its leading slash, and the
// result is "P:\show\a\b.exr".
PathRuleMapping MapPathByRules(const std::string& path, const std::vector<PathRule>& rules, PathSystem target) {
    PathRuleMapping mapping{-1, path};
    if (path.empty()) return mapping;
    const std::string work = WithSlashes(path);

    size_t best_length = 0;
    for (size_t i = 0; i < rules.size(); ++i) {
        const PathRule& rule = rules[i];
        // A rule without a text for this target is passed over here, before lengths are compared,
        // so it cannot hide a shorter rule that has one.
        if (rule.from.empty() || TargetText(rule, target).empty()) continue;
        const std::string prefix = RulePrefix(rule.from);
        // Case is folded for the comparison only; what follows the prefix keeps its letters as
        // written.
        const bool fold = target == PathSystem::Windows || StartsWithDrive(prefix) || StartsWithServer(prefix);
        if (!StartsWith(work, prefix, fold) || !EndsAtComponent(work, prefix)) continue;
        if (mapping.rule_index < 0 || prefix.size() > best_length) {
            mapping.rule_index = static_cast<int32_t>(i);
            best_length = prefix.size();
        }
    }
    if (mapping.rule_index < 0) return mapping;

    std::string rest = work.substr(best_length);
    // find_first_not_of gives npos when nothing but slashes, or nothing at all, is left. The min
    // turns that into the whole length, so a path equal to the prefix maps to the target text
    // alone.
    rest.erase(0, std::min(rest.find_first_not_of('/'), rest.size()));
    const char separator = target == PathSystem::Windows ? '\\' : '/';
    std::string result = WithSeparator(TargetText(rules[mapping.rule_index], target), separator, true);
    if (!rest.empty()) {
        if (result.empty() || result.back() != separator) result.push_back(separator);
        result += WithSeparator(rest, separator, false);
    }
    mapping.path = std::move(result);
    return mapping;
}

bool PathExists(const std::string& path) {
    if (path.empty()) return false;
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as
    // existing.
    const auto status = std::filesystem::symlink_status(path, error);
    return !error && std::filesystem::exists(status);
}

std::string FolderOfPath(std::string_view path, bool backslash_separates) {
    const size_t last = backslash_separates ? path.find_last_of("/\\") : path.find_last_of('/');
    if (last == std::string_view::npos) return {};
    // For "/a.exr" the last separator is at 0; the max keeps "/" where an empty text would stand
    // for no folder.
    return std::string(path.substr(0, std::max<size_t>(last, 1)));
}

bool IsAbsolutePathText(std::string_view path) {
    if (path.empty()) return false;
    return path[0] == '/' || path[0] == '\\' || StartsWithDrive(path);
}

std::string MakeRelativePath(std::string_view path, std::string_view folder) {
    if (!IsAbsolutePathText(folder)) return {};
    const std::vector<std::string> parts = SplitPathComponents(path, true);
    const std::vector<std::string> folder_parts = SplitPathComponents(folder, true);
    // This must come before std::equal, which takes no end for `parts` and would read past it if
    // the folder had more components. It also makes the folder itself give an empty result.
    if (folder_parts.size() >= parts.size()) return {};
    if (!std::equal(folder_parts.begin(), folder_parts.end(), parts.begin())) return {};
    std::string relative;
    for (size_t index = folder_parts.size(); index < parts.size(); ++index) {
        if (!relative.empty()) relative.push_back('/');
        relative += parts[index];
    }
    return relative;
}

std::string JoinFolderPath(std::string_view folder, std::string_view name) {
    if (folder.empty()) return std::string(name);
    std::string joined(folder);
    if (joined.back() != '/' && joined.back() != '\\') joined.push_back('/');
    joined += name;
    return joined;
}

bool IsUrlPathText(std::string_view path) {
    const size_t mark = path.find("://");
    if (mark == std::string_view::npos || mark < 2 || !IsAsciiLetter(path[0])) return false;
    for (size_t i = 1; i < mark; ++i) {
        const char c = path[i];
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

namespace {

// True when an entry is at the path, a link to nothing included, with what
// it is through its links in `type`: one look at a file that is there.
bool EntryThere(const std::string& path, FileEntryType& type) {
    type = ReadFileIdentity(path).type;
    return type != FileEntryType::Missing || PathExists(path);
}

// The written path made absolute against the document's folder and mapped by
// the path rules; true when a file is there (or the path is empty).
bool FindWrittenPath(const std::string& written, DocumentPathContext& context, std::string& candidate) {
    candidate = IsAbsolutePathText(written) ? written : WithSlashes(JoinFolderPath(context.folder, written));
    const PathRuleMapping mapped = MapPathByRules(candidate, context.rules, kRunningPathSystem);
    // A rule's result counts only when something exists there; otherwise the path as written gets
    // its own chance below.
    if (mapped.rule_index >= 0 && EntryThere(mapped.path, context.found_type)) {
        candidate = mapped.path;
        return true;
    }
    // This look replaces the type that a failed mapped try left in found_type. The candidate is
    // empty only when the folder and the written text both are.
    return EntryThere(candidate, context.found_type) || candidate.empty();
}

}  // namespace

std::string ResolveLoadedPath(const std::string& path, DocumentPathContext& context) {
    // Reset for each path, so the early return for a web address does not report the type of the
    // path before it. media_missing is not reset, so it covers every path resolved with this
    // context.
    context.found_type = FileEntryType::Missing;
    if (IsUrlPathText(path)) {
        WriteWarningLog("[LoadFromJson] " + path +
                        ": a web address is not a media file; give the path of a file on this computer, left out");
        return {};
    }
    // A "\" from a document made on Windows is a separator here, never a
    // character of a name.
    const std::string written = WithSlashes(path);
    std::string candidate;
    if (FindWrittenPath(written, context, candidate)) return candidate;
    // A name that is not UTF-8 was saved with %XX escapes: its own bytes are the file.
    const std::string bytes = UnescapeIllFormedPath(written);
    // The second try overwrites `candidate`, so a path found neither way is recorded and returned
    // in its unescaped form.
    if (bytes != written && FindWrittenPath(bytes, context, candidate)) return candidate;

    context.media_missing = true;
    context.found_type = FileEntryType::Missing;
    if (context.manager != nullptr) {
        // Held for the insert alone, after all file system work is done. The mutex is recursive,
        // so a thread that already holds it can get here without blocking itself.
        std::lock_guard<std::recursive_mutex> lock(context.manager->RowMutex);
        context.manager->MissingMediaPaths.insert(candidate);
    }
    return candidate;
}
