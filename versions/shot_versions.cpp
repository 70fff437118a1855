/*
 * Gathers the versions that belong with a clip and finds the ones numbered just below and above
 * it. CollectShotVersionsOf looks for a department that plays the path, and only failing that
 * parses the file name. It copies the department into parallel vectors sharing one index, settles
 * the clip's label and number, and then asks NeighbourVersionIndex, which needs that number when
 * the clip itself is not listed. The result holds copies, so it can be used after the matrix lock
 * is gone.
 */
#include "versions/shot_versions.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <optional>

#include "foundation/paths.h"
#include "foundation/sequence_frame_digits.h"
#include "platform/main_thread.h"
#include "versions/naming_regex.h"
#include "versions/naming_rules.h"

namespace {

// Nine digits reach 999,999,999 at most, which fits int32_t. Later digits are ignored:
// "v1234567890" reads as 123456789.
constexpr int32_t kMostDigits = 9;

int32_t DigitsValue(const std::string& text, size_t start) {
    int32_t value = 0;
    for (size_t i = start;
         i < text.size() && i < start + kMostDigits && std::isdigit(static_cast<unsigned char>(text[i])); ++i)
        value = value * 10 + (text[i] - '0');
    return value;
}

// Uses find at each level, since operator[] would add empty entries to the maps. The result points
// into the matrix and is good only while the matrix stays unchanged.
const VersionMatrix::Department* FindDepartment(const VersionMatrix& matrix, const std::string& sequence,
                                                const std::string& shot, const std::string& department) {
    const auto found_sequence = matrix.sequences.find(sequence);
    if (found_sequence == matrix.sequences.end()) return nullptr;
    const auto found_shot = found_sequence->second.shots.find(shot);
    if (found_shot == found_sequence->second.shots.end()) return nullptr;
    const auto found_department = found_shot->second.departments.find(department);
    return found_department == found_shot->second.departments.end() ? nullptr : &found_department->second;
}

// The department playing the path and the version's index there.
const VersionMatrix::Department* DepartmentPlaying(const VersionMatrix& matrix, const std::string& key,
                                                   int32_t& index) {
    // When several departments play the path, the first in map order wins. Without a match `index`
    // is left alone, so the caller's -1 stands.
    for (const auto& [sequence_name, sequence] : matrix.sequences)
        for (const auto& [shot_name, shot] : sequence.shots)
            for (const auto& [department_name, department] : shot.departments)
                for (size_t i = 0; i < department.versions.size(); ++i) {
                    const std::string& path = department.versions[i].item.path;
                    if (path.empty() || NormalizePathKey(path) != key) continue;
                    index = static_cast<int32_t>(i);
                    return &department;
                }
    return nullptr;
}

// The department the file name parses to, without creating anything, and the name's version number.
const VersionMatrix::Department* DepartmentByName(const VersionMatrix& matrix, const NamingRules& rules,
                                                  const std::string& name, int32_t& number) {
    // The cache lives across calls and belongs to the main thread. That binds
    // CollectShotVersionsOf too whenever it falls back on the file name.
    static NamingRegexCache cache;
    DOVRANE_MAIN_THREAD_STATIC(cache);
    const NamingRegex* regex = cache.Get(rules.regex);
    const int32_t largest = LargestGroup(rules);
    if (regex == nullptr || largest < 1) return nullptr;
    RegexGroups groups;
    std::string error;
    // Group numbers index `groups` directly: a largest group of 4 needs at least 5 entries.
    if (!regex->Search(name, groups, error) || largest >= static_cast<int32_t>(groups.size())) return nullptr;
    // The added "v" lets a group of "012" or "12a" read as 12; "v012" becomes "vv012" and still
    // gives 12. The number is set even when the department turns out not to exist.
    number = VersionNumberOfLabel("v" + GroupText(groups, rules.version_group));
    return FindDepartment(matrix, GroupText(groups, rules.sequence_group), GroupText(groups, rules.shot_group),
                          GroupText(groups, rules.department_group));
}

}  // namespace

// "comp_v012" gives 12 and "12" gives 12, but "12a" and "v" give -1. The first "v" before a digit
// decides, so "mov2_v3" gives 2.
int32_t VersionNumberOfLabel(const std::string& label) {
    if (label.size() >= 2)
        for (size_t i = 0; i + 1 < label.size(); ++i)
            if ((label[i] == 'v' || label[i] == 'V') && std::isdigit(static_cast<unsigned char>(label[i + 1])))
                return DigitsValue(label, i + 1);
    if (label.empty() || !std::all_of(label.begin(), label.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return DigitsValue(label, 0);
}

// The labels need not be sorted. For {"v010", "v002", "v005"} and index 2, the number is 5:
// direction +1 gives index 0 and -1 gives index 1.
int32_t NeighbourVersionIndex(const std::vector<std::string>& labels, int32_t index, int32_t number,
                              int32_t direction) {
    // A valid index overrides `number`, so a current label without a number yields -1 whatever was
    // passed.
    if (index >= 0 && index < static_cast<int32_t>(labels.size())) number = VersionNumberOfLabel(labels[index]);
    if (number < 0) return -1;
    int32_t best = -1;
    int32_t best_number = 0;
    for (size_t i = 0; i < labels.size(); ++i) {
        const int32_t candidate = VersionNumberOfLabel(labels[i]);
        if (candidate < 0) continue;
        const bool beyond = direction > 0 ? candidate > number : candidate < number;
        // `best < 0` accepts the first candidate, as best_number holds nothing real yet. The
        // strict comparisons keep the earlier of two equal numbers.
        const bool nearer = best < 0 || (direction > 0 ? candidate < best_number : candidate > best_number);
        if (beyond && nearer) {
            best = static_cast<int32_t>(i);
            best_number = candidate;
        }
    }
    return best;
}

ShotVersionList CollectShotVersionsOf(const VersionMatrix& matrix, const std::string& clip_path,
                                      const NamingRules& rules) {
    ShotVersionList list;
    list.clip_path = clip_path;
    if (clip_path.empty()) return list;
    const std::string key = NormalizePathKey(clip_path);
    const size_t slash = clip_path.rfind('/');
    const std::string name = slash == std::string::npos ? clip_path : clip_path.substr(slash + 1);
    const VersionMatrix::Department* department = DepartmentPlaying(matrix, key, list.current);
    if (department == nullptr) department = DepartmentByName(matrix, rules, name, list.number);
    if (department != nullptr) {
        list.versions = department->versions;
        for (const MatchedShot& version : department->versions) {
            list.labels.push_back(version.name);
            list.paths.push_back(version.item.path);
            list.available.push_back(version.available);
            list.version_ids.push_back(version.version_id);
        }
    }
    // The matrix does not play the clip, so its label comes from the file name. A number already
    // found through the naming rules takes precedence over the token's.
    if (list.current < 0) {
        list.current_label = VersionTokenOf(name);
        if (list.number < 0) list.number = VersionNumberOfLabel(list.current_label);
    } else {
        // The index came from the department whose versions filled `labels`, so it is in range.
        list.current_label = list.labels[static_cast<size_t>(list.current)];
        list.number = VersionNumberOfLabel(list.current_label);
    }
    list.previous = NeighbourVersionIndex(list.labels, list.current, list.number, -1);
    list.next = NeighbourVersionIndex(list.labels, list.current, list.number, +1);
    return list;
}

ShotVersionList CollectShotVersionsOf(const VersionMatrix& matrix, const std::string& clip_path) {
    return CollectShotVersionsOf(matrix, clip_path, TheNamingRules());
}

// The mutex is not recursive: a caller already holding it must use CollectShotVersionsOf instead.
ShotVersionList CollectOnScreenShotVersions(const std::string& clip_path) {
    std::lock_guard<std::mutex> lock(VersionMatrixMutex());
    return CollectShotVersionsOf(TheVersionMatrix(), clip_path, TheNamingRules());
}
