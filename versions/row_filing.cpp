#include "versions/row_filing.h"

#include <algorithm>

#include "foundation/debug_log.h"
#include "playlist/add_media_rows_find.h"
#include "versions/naming_regex.h"
#include "versions/naming_rules.h"
#include "versions/version_matrix.h"

namespace {

const char* const kDefaultSequence = "DefaultSeq";
const char* const kBaseDepartment = "Base";

// The file name: the text after the last "/". A "\" is a byte of a name on
// this system, never a separator.
std::string FileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The folder holding the file: the text between the last two slashes.
std::string ParentFolderNameOf(const std::string& path) {
    const size_t last = path.rfind('/');
    if (last == std::string::npos || last == 0) return {};
    const size_t before = path.rfind('/', last - 1);
    const size_t start = before == std::string::npos ? 0 : before + 1;
    return path.substr(start, last - start);
}

bool HoldsPath(const VersionMatrix::Department& department, const std::string& path) {
    return std::any_of(department.versions.begin(), department.versions.end(),
                       [&](const MatchedShot& version) { return version.item.path == path; });
}

// Where the row's version goes: before the first version of a row placed
// after it in the playlist, else at the end.
std::vector<MatchedShot>::iterator PlaceOfNewVersion(std::vector<MatchedShot>& versions, const PlaylistItem& row,
                                                     const RowPlaceOf& place_of) {
    if (versions.empty()) return versions.end();  // finding the row's place walks the playlist
    const int64_t place = place_of ? place_of(row.path) : -1;
    if (place < 0) return versions.end();
    return std::find_if(versions.begin(), versions.end(),
                        [&](const MatchedShot& version) { return place_of(version.item.path) > place; });
}

// Files the row as a version unless the department already plays its path.
bool AppendRow(VersionMatrix::Department& department, const PlaylistItem& row, const std::string& name,
               const RowPlaceOf& place_of) {
    if (HoldsPath(department, row.path)) return false;
    department.versions.insert(PlaceOfNewVersion(department.versions, row, place_of), MatchedShot{"", name, row, true});
    return true;
}

NamingRegexCache& ThreadRegexCache() {
    thread_local NamingRegexCache cache;
    return cache;
}

// The groups of the rule's match in the file name; false when the rule does not apply.
bool MatchShotName(const NamingRules& rules, const std::string& name, RegexGroups& groups) {
    NamingRegexCache& cache = ThreadRegexCache();
    const int32_t compiles_before = cache.compile_count;
    const NamingRegex* regex = cache.Get(rules.regex);
    if (regex == nullptr) {
        if (cache.compile_count != compiles_before) WriteErrorLog("[Playlist] Shot-name regex failed: " + cache.error);
        return false;
    }
    std::string error;
    if (!regex->Search(name, groups, error)) {
        // A search that hit its effort limits is reported once per pattern; its rows go by display name.
        if (!error.empty() && !cache.search_error_reported) {
            cache.search_error_reported = true;
            WriteErrorLog("[Playlist] Shot-name regex failed: " + error);
        }
        return false;
    }
    const int32_t largest = LargestGroup(rules);
    return largest < static_cast<int32_t>(groups.size());
}

// A search made ahead stands for the row's own while the row kept the path
// it was made for and the rule kept its pattern.
bool MatchStillFits(const RowNameMatch* match, const NamingRules& rules, const PlaylistItem& row) {
    return match != nullptr && match->searched && match->path == row.path && match->pattern == rules.regex;
}

bool DisplayNameFits(const VersionMatrix& matrix, const std::string& shot_name, const PlaylistItem& row) {
    const auto sequence = matrix.sequences.find(kDefaultSequence);
    if (sequence == matrix.sequences.end()) return true;
    const auto shot = sequence->second.shots.find(shot_name);
    if (shot == sequence->second.shots.end()) return true;
    const auto base = shot->second.departments.find(kBaseDepartment);
    if (base == shot->second.departments.end()) return true;
    const std::vector<MatchedShot>& versions = base->second.versions;
    if (versions.empty() || HoldsPath(base->second, row.path)) return true;
    return !row.version_label.empty() && std::all_of(versions.begin(), versions.end(),
                                                     [](const MatchedShot& version) { return !version.name.empty(); });
}

// Some version of the matrix plays the path, byte for byte: asked of the
// matrix's path index, made again when the matrix changed since.
bool FiledPathsHold(VersionMatrix& matrix, const std::string& path) {
    const uint64_t now = VersionMatrixGeneration().load();
    if (matrix.filed_paths_at != now) {
        matrix.filed_paths.clear();
        for (const auto& [sequence_name, sequence] : matrix.sequences)
            for (const auto& [shot_name, shot] : sequence.shots)
                for (const auto& [department_name, department] : shot.departments)
                    for (const MatchedShot& version : department.versions) matrix.filed_paths.insert(version.item.path);
        matrix.filed_paths_at = now;
    }
    return matrix.filed_paths.contains(path);
}

// Moves the generation for a row just filed; the index stays trusted when no
// other change came between.
void NoteRowFiled(VersionMatrix& matrix, const std::string& path) {
    const uint64_t trusted = matrix.filed_paths_at;
    const uint64_t now = VersionMatrixGeneration().fetch_add(1) + 1;
    if (trusted + 1 != now) return;
    matrix.filed_paths.insert(path);
    matrix.filed_paths_at = now;
}

}  // namespace

std::string FileRowByDisplayName(VersionMatrix& matrix, const PlaylistItem& row, const RowPlaceOf& place_of) {
    matrix.sequences[kDefaultSequence];
    std::string candidate = row.display_name;
    if (!DisplayNameFits(matrix, candidate, row)) {
        const std::string parent = ParentFolderNameOf(row.path);
        const std::string first = parent.empty() ? candidate : candidate + " (" + parent + ")";
        candidate = first;
        for (int32_t n = 2; !DisplayNameFits(matrix, candidate, row); ++n) candidate = first + " " + std::to_string(n);
    }
    AppendRow(matrix.sequences[kDefaultSequence].shots[candidate].departments[kBaseDepartment], row, row.version_label,
              place_of);
    return candidate;
}

bool ApplyNamingRules(VersionMatrix& matrix, const NamingRules& rules, const PlaylistItem& row,
                      const RowPlaceOf& place_of, const RowNameMatch* match) {
    if (row.path.empty()) return false;
    if (FiledPathsHold(matrix, row.path)) return true;
    RegexGroups searched;
    const RegexGroups* groups = nullptr;
    if (MatchStillFits(match, rules, row)) {
        if (match->found && LargestGroup(rules) < static_cast<int32_t>(match->groups.size())) groups = &match->groups;
    } else if (MatchShotName(rules, FileNameOf(row.path), searched)) {
        groups = &searched;
    }
    if (groups != nullptr) {
        VersionMatrix::Department& department = matrix.sequences[GroupText(*groups, rules.sequence_group)]
                                                    .shots[GroupText(*groups, rules.shot_group)]
                                                    .departments[GroupText(*groups, rules.department_group)];
        if (AppendRow(department, row, "v" + GroupText(*groups, rules.version_group), place_of))
            NoteRowFiled(matrix, row.path);
        return true;
    }
    FileRowByDisplayName(matrix, row, place_of);
    NoteRowFiled(matrix, row.path);
    return false;
}

bool ApplyNamingRules(const PlaylistItem& row, const RowNameMatch* match) {
    const RowPlaceOf place_of = [](const std::string& path) -> int64_t { return IndexOfMediaPath(path); };
    return ApplyNamingRules(TheVersionMatrix(), TheNamingRules(), row, place_of, match);
}

RowNameMatch MatchRowName(const NamingRules& rules, const std::string& path) {
    RowNameMatch match{path, rules.regex};
    const NamingRegex* regex = ThreadRegexCache().Get(rules.regex);
    if (regex == nullptr) return match;
    std::string error;
    match.found = regex->Search(FileNameOf(path), match.groups, error);
    match.searched = error.empty();
    return match;
}

int32_t ParseVersionDigits(const std::string& text) {
    if (text.empty()) return -1;
    size_t start = (text[0] == 'v' || text[0] == 'V') ? 1 : 0;
    if (start == text.size()) return -1;
    int64_t value = 0;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
        if (value > 1000000000) return -1;
    }
    return static_cast<int32_t>(value);
}
