#include "foundation/paths.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <set>
#include <filesystem>
#include <system_error>
#include <vector>

#include "foundation/text.h"
#include "platform/path_rules.h"

namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

std::size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

// A path split by its separators ("/" and "\" alike). A run of separators
// counts as one; a trailing separator gives a final empty component.
struct PathParts {
    bool rooted = false;
    std::vector<std::string> names;
};

PathParts SplitPath(std::string_view path) {
    PathParts parts;
    parts.rooted = !path.empty() && IsSeparator(path.front());
    std::size_t at = 0;
    while (at < path.size()) {
        while (at < path.size() && IsSeparator(path[at])) ++at;
        if (at == path.size()) break;
        std::size_t end = at;
        while (end < path.size() && !IsSeparator(path[end])) ++end;
        parts.names.emplace_back(path.substr(at, end - at));
        at = end;
    }
    if (!parts.names.empty() && IsSeparator(path.back())) parts.names.emplace_back();
    return parts;
}

bool IsDot(const std::string& name) { return name == "."; }
bool IsDotDot(const std::string& name) { return name == ".."; }

// The lexically normal form of a split path: "." removed, "name/.." folded,
// ".." right after the root removed, no trailing separator after a final "..".
// A trailing separator (the final empty name) survives wherever a name is left
// before it, so "a/b/.." becomes "a/" as "a/b/../" does.
PathParts NormalizeParts(const PathParts& in) {
    PathParts out;
    out.rooted = in.rooted;
    std::vector<std::string>& kept = out.names;
    const auto keep_trailing_separator = [&kept] {
        if (!kept.empty() && !IsDotDot(kept.back())) kept.emplace_back();
    };
    for (std::size_t i = 0; i < in.names.size(); ++i) {
        const std::string& name = in.names[i];
        const bool last = i + 1 == in.names.size();
        if (name.empty()) {
            keep_trailing_separator();
        } else if (IsDot(name)) {
            if (last) keep_trailing_separator();
        } else if (IsDotDot(name)) {
            if (!kept.empty() && !IsDotDot(kept.back())) {
                kept.pop_back();
                if (last) keep_trailing_separator();
            } else if (!(out.rooted && kept.empty())) {
                kept.push_back(name);
            }
        } else {
            kept.push_back(name);
        }
    }
    return out;
}

std::string JoinParts(const PathParts& parts) {
    std::string text;
    if (parts.rooted) text.push_back(kPathSeparator);
    for (std::size_t i = 0; i < parts.names.size(); ++i) {
        if (i > 0) text.push_back(kPathSeparator);
        text += parts.names[i];
    }
    return text.empty() ? "." : text;
}

// This system has no drive letters, network prefixes or named streams: a
// path is absolute when it begins with "/", and a file name runs to its end.
bool IsAbsolutePath(std::string_view path) { return !path.empty() && path.front() == '/'; }

// A drive letter, ":" and a slash, or two backslashes for a network share.
bool HasDriveOrNetworkRoot(std::string_view path) {
    const bool drive = path.size() >= 3 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':' &&
                       (path[2] == '\\' || path[2] == '/');
    return drive || path.substr(0, 2) == "\\\\";
}

}  // namespace

// ---- Names and folders -----------------------------------------------------------------

std::string FileNameOf(std::string_view path) { return FileNameAfterSeparator(path, true); }

std::string FileNameAfterSeparator(std::string_view path, bool either_separator) {
    const std::size_t cut = either_separator ? LastSeparator(path) : path.rfind('/');
    return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

std::string FolderOf(std::string_view path) {
    const std::size_t cut = LastSeparator(path);
    if (cut == std::string_view::npos) return {};
    // A file directly in the root folder lies in "/", not in "no folder": an
    // empty folder would turn paths derived from it relative.
    if (cut == 0) return path.front() == '/' ? "/" : "";
    return std::string(path.substr(0, cut));
}

// ---- Extensions ----------------------------------------------------------------------------

std::string FileExtensionNoDot(std::string_view path) {
    const std::string name = FileNameOf(path);
    if (name.empty() || name == "." || name == "..") return {};
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return {};
    return LowercaseAscii(name.substr(dot + 1));
}

std::string LowerExtensionOf(std::string_view path) {
    if (path.empty()) return {};
    const std::size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    const std::size_t separator = LastSeparator(path);
    const std::size_t name_start = separator == std::string_view::npos ? 0 : separator + 1;
    if (dot < name_start || dot == name_start) return {};
    return LowercaseAscii(std::string(path.substr(dot + 1)));
}

// ---- Keys, containment and checks -------------------------------------------------------------

std::string NormalizePathKey(std::string_view path) {
    std::string key(path);
    if constexpr (kPathKeysFoldCase) key = LowercaseAscii(std::move(key));
    return key;
}

std::string NormalizePathLexically(std::string_view path, bool lower_case) {
    if (path.empty()) return {};
    std::string normal = JoinParts(NormalizeParts(SplitPath(path)));
    return lower_case ? LowercaseAscii(std::move(normal)) : normal;
}

namespace {

// A path handed over by a launch or a script: a "\" in it is a byte of a
// name on this system ("take\1.mov" is not "take/1.mov"), so only "/" splits.
std::string GivenPathKey(const std::string& path, bool lower_case) {
    std::string key = kBackslashSeparatesGivenPaths ? NormalizePathLexically(path, false)
                                                    : std::filesystem::path(path).lexically_normal().string();
    return lower_case ? LowercaseAscii(std::move(key)) : key;
}

}  // namespace

std::vector<std::string> UniquePathsByKey(const std::vector<std::string>& paths, bool lower_case) {
    std::vector<std::string> unique;
    std::set<std::string> keys;
    for (const std::string& path : paths)
        if (keys.insert(GivenPathKey(path, lower_case)).second) unique.push_back(path);
    return unique;
}

bool FileHasSize(const std::string& path, uint64_t size) {
    std::error_code error;
    const std::filesystem::path file(path);
    if (!std::filesystem::is_regular_file(std::filesystem::symlink_status(file, error)) || error) return false;
    const std::uintmax_t actual = std::filesystem::file_size(file, error);
    return !error && actual == size;
}

void MakeFoldersOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
}

bool IsAbsoluteNotesExportPath(std::string_view path, bool drive_and_network_roots) {
    if (!IsAbsolutePath(path) && !(drive_and_network_roots && HasDriveOrNetworkRoot(path))) return false;
    const std::size_t dot = path.rfind('.');
    const std::size_t separator = LastSeparator(path);
    if (dot == std::string_view::npos || dot < separator) return false;
    const std::string extension = ToLowerAscii(path.substr(dot + 1));
    return extension == "pdf" || extension == "csv" || extension == "html";
}

std::string PathWithHomeAsTilde(std::string_view path, std::string_view home) {
    while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
    if (home.empty() || home == "/" || path.substr(0, home.size()) != home) return std::string(path);
    const std::string_view rest = path.substr(home.size());
    if (!rest.empty() && rest.front() != '/') return std::string(path);  // "/home/ann2" is not in "/home/ann"
    return "~" + std::string(rest);
}
