/*
 * Finds files that can take the place of missing playlist media, in two ways. FindRelinksInFolder
 * lists a folder tree once and has BestRelinkCandidate choose for each entry by file name, then by
 * sequence pattern and matching parent folders. FindRelinksByPrefix swaps the start of each path
 * and keeps the result if it exists as a regular file or folder. An entry without a match is left
 * out, so results do not line up with the missing list and each find carries its entry's index and
 * path.
 */
#include "playlist/relink_search.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "foundation/paths.h"
#include "foundation/sequence_frame_digits.h"
#include "foundation/text.h"
#include "media/kinds/media_kinds.h"
#include "playlist/document_paths.h"
#include "playlist/sequence_files.h"

namespace fs = std::filesystem;

namespace {

// The parts of the path without the last one: "/shots/a/x.mov" gives "", "shots", "a".
std::vector<std::string> ParentFolders(std::string_view path, bool windows) {
    std::vector<std::string> parts = SplitPathComponents(path, windows);
    parts.pop_back();  // never empty: an empty text gives one empty part
    return parts;
}

// Regular files of the tree, depth first, in the order the file system lists
// each folder. Links to folders are not followed, so a link loop cannot make
// the walk endless; `limit` bounds it on a huge tree.
std::vector<std::string> CandidateFiles(const std::string& folder, size_t limit) {
    std::vector<std::string> files;
    std::error_code error;
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    // increment(error) reports a failure instead of throwing; the walk then ends and the files
    // gathered so far are kept. `limit` counts files taken, not folders passed.
    for (; !error && it != fs::recursive_directory_iterator() && files.size() < limit; it.increment(error)) {
        // Has its own error code, so an entry whose kind cannot be read is passed over without
        // ending the walk.
        std::error_code kind_error;
        if (it->is_regular_file(kind_error)) files.push_back(it->path().string());
    }
    return files;
}

// Only a regular file or a folder is probed: a FIFO or a device named by a
// document is never opened.
bool IsProbeableEntry(const std::string& path) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    return !error && (fs::is_regular_file(status) || fs::is_directory(status));
}

RelinkFind MakeFind(const MissingMediaEntry& entry, const std::string& found) {
    return RelinkFind{entry.index, entry.path, found, ProbeClip(found, IsMovieExtension(LowerExtensionOf(found)))};
}

}  // namespace

std::vector<std::string> SplitPathComponents(std::string_view path, bool backslash_too) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t end = backslash_too ? path.find_first_of("/\\", start) : path.find('/', start);
        const std::string_view part =
            path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // An empty part is kept in first place only, which tells "/a" ("", "a") from "a". Doubled
        // and trailing separators vanish: "a//b/" gives "a", "b".
        if (!part.empty() || parts.empty()) parts.emplace_back(part);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return parts;
}

std::string RelinkNameKey(std::string_view name, bool frames, bool lower) {
    std::string key = lower ? ToLowerAscii(name) : std::string(name);
    if (!frames) return key;
    const std::optional<FrameDigits> digits = FrameDigitsOfName(key);
    // The run of digits, whatever its length, becomes one "#", so frames of one sequence share a
    // key. A name without frame digits keeps its plain key, which is how BestRelinkCandidate sees
    // that it is no sequence.
    if (digits) key.replace(digits->pos, digits->length, "#");
    return key;
}

// Compares folders from the file upwards and stops at the first difference:
// "/new/show/sh010/a.exr" against "", "old", "show", "sh010" gives 2.
int32_t FolderTailMatchCount(const std::string& candidate, const std::vector<std::string>& folders, bool windows) {
    const std::vector<std::string> parts = ParentFolders(candidate, windows);
    int32_t count = 0;
    auto a = parts.rbegin();
    auto b = folders.rbegin();
    for (; a != parts.rend() && b != folders.rend(); ++a, ++b) {
        const bool same = windows ? ToLowerAscii(*a) == ToLowerAscii(*b) : *a == *b;
        if (!same) break;
        ++count;
    }
    return count;
}

// Reads the digits right before the last dot: "shot.0101.exr" gives 101. Without such digits, or
// without a dot after the first character, the result is -1.
int64_t TrailingFrameNumber(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return -1;
    size_t first = dot;
    while (first > 0 && name[first - 1] >= '0' && name[first - 1] <= '9') --first;
    const size_t count = dot - first;
    // Twelve digits stay far below the int64_t limit, so the sum below cannot overflow.
    if (count == 0 || count > 12) return -1;
    int64_t value = 0;
    for (size_t i = first; i < dot; ++i) value = value * 10 + (name[i] - '0');
    return value;
}

std::string BestRelinkCandidate(const std::string& path, const std::vector<std::string>& candidates, bool movie,
                                bool windows) {
    const std::string name = FileNameAfterSeparator(path, windows);
    if (name.empty()) return {};
    const std::string same_name = RelinkNameKey(name, false, windows);
    const std::string same_sequence = RelinkNameKey(name, true, windows);
    // A movie must match by its full name: clip_01.mov is not replaced by clip_02.mov, although
    // both could share a sequence key.
    const bool sequences = !movie && same_sequence != same_name;
    const std::vector<std::string> folders = ParentFolders(path, windows);

    const std::string* best = nullptr;
    int best_level = 0;
    int32_t best_score = -1;
    int64_t best_frame = 0;
    for (const std::string& candidate : candidates) {
        const std::string candidate_name = FileNameAfterSeparator(candidate, windows);
        int level = 0;
        if (RelinkNameKey(candidate_name, false, windows) == same_name) {
            level = 2;
        } else if (sequences && RelinkNameKey(candidate_name, true, windows) == same_sequence) {
            level = 1;
        } else {
            continue;
        }
        if (level < best_level) continue;
        const int32_t score = FolderTailMatchCount(candidate, folders, windows);
        const int64_t frame = TrailingFrameNumber(candidate_name);
        // Order of preference: exact name over sequence match, then more matching parent folders,
        // then, among sequence matches, the lowest frame number. With frames 1003 and 1001 in one
        // folder, 1001 wins in whichever order they are listed. Exact names with equal scores keep
        // the first one listed.
        if (best == nullptr || level > best_level || score > best_score ||
            (level == 1 && score == best_score && frame < best_frame)) {
            best = &candidate;
            best_level = level;
            best_score = score;
            best_frame = frame;
        }
    }
    return best != nullptr ? *best : std::string();
}

std::string ReplacePathStart(const std::string& path, const std::string& old_start, const std::string& new_start) {
    const std::vector<PathRule> rule = {PathRule{old_start, new_start, new_start, new_start}};
    return MapPathByRules(path, rule, kRunningPathSystem).path;
}

std::vector<RelinkFind> FindRelinksInFolder(const std::vector<MissingMediaEntry>& missing, const std::string& folder,
                                            size_t limit) {
    std::vector<RelinkFind> finds;
    if (missing.empty() || folder.empty()) return finds;
    const std::vector<std::string> candidates = CandidateFiles(folder, limit);
    for (const MissingMediaEntry& entry : missing) {
        const bool movie = IsMovieExtension(LowerExtensionOf(entry.path));
        // Windows rules apply on every system here: a backslash also separates and ASCII case is
        // ignored, so C:\Show\A.exr can be matched by /mnt/show/a.exr. Nothing marks a candidate
        // as taken, so two entries may get the same file.
        const std::string best = BestRelinkCandidate(entry.path, candidates, movie, true);
        if (!best.empty()) finds.push_back(MakeFind(entry, best));
    }
    return finds;
}

std::vector<RelinkFind> FindRelinksByPrefix(const std::vector<MissingMediaEntry>& missing, const std::string& old_start,
                                            const std::string& new_start) {
    std::vector<RelinkFind> finds;
    if (old_start.empty() || new_start.empty()) return finds;
    for (const MissingMediaEntry& entry : missing) {
        const std::string replaced = ReplacePathStart(entry.path, old_start, new_start);
        // An unchanged path would lead back to the missing file itself. The kind is checked before
        // MakeFind, which probes the file.
        if (replaced == entry.path || !PathExists(replaced) || !IsProbeableEntry(replaced)) continue;
        finds.push_back(MakeFind(entry, replaced));
    }
    return finds;
}
