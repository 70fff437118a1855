/*
 * Works out from a media path alone where to look for its other versions, without reading the
 * disk. PlanVersionScan parses the file name with the naming regex, then checks whether the parent
 * folder carries the same version number, in which case the scan starts one level higher. Any path
 * that does not fit gives a plan whose `valid` was never set here.
 */
#include "versions/version_scan_plan.h"

#include <algorithm>

#include "versions/naming_regex.h"
#include "versions/naming_rules.h"
#include "versions/row_filing.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) { return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

size_t LastSeparator(const std::string& path, size_t before) {
    // Without this, before - 1 would wrap round and the whole path would be searched.
    if (before == 0) return std::string::npos;
    return path.find_last_of('/', before - 1);
}

}  // namespace

ShotNameParts ParseShotFileName(const std::string& name, const NamingRegex& regex, const NamingRules& groups,
                                std::string* error) {
    ShotNameParts result;
    RegexMatch match;
    std::string search_error;
    if (!regex.Search(name, match, search_error)) {
        if (error != nullptr) *error = search_error;
        return result;
    }
    const int32_t top = LargestGroup(groups);
    if (top <= 0 || top >= static_cast<int32_t>(match.groups.size())) return result;
    result.version = "v" + GroupText(match.groups, groups.version_group);
    result.version_number = ParseVersionDigits(result.version);
    // The version fields are already filled on this return, so callers must go by `matched`.
    if (result.version_number < 0) return result;
    result.sequence = GroupText(match.groups, groups.sequence_group);
    result.shot = GroupText(match.groups, groups.shot_group);
    result.department = GroupText(match.groups, groups.department_group);
    const size_t end =
        groups.version_group >= 0 ? match.ends[static_cast<size_t>(groups.version_group)] : std::string::npos;
    if (end != std::string::npos) result.tail = DigitRunPattern(name.substr(end));
    result.matched = true;
    return result;
}

// The last standalone token wins: "v2_final_v010" gives 10. A v inside a word, as in "rev3", or
// digits running into a letter, as in "v3b", do not count, and no token gives -1.
int32_t FolderVersionNumber(const std::string& text) {
    int32_t last = -1;
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != 'v' && text[i] != 'V') continue;
        if (i > 0 && IsAsciiAlnum(text[i - 1])) continue;
        size_t end = i + 1;
        int64_t value = 0;
        bool too_large = false;
        while (end < text.size() && IsDigit(text[end])) {
            value = value * 10 + (text[end] - '0');
            // Holding the value just above the limit stops a long run of digits from overflowing;
            // that token is then ignored.
            if (value > 1000000000) too_large = true, value = 1000000001;
            ++end;
        }
        if (end == i + 1 || (end < text.size() && IsAsciiAlnum(text[end]))) continue;
        if (!too_large) last = static_cast<int32_t>(value);
    }
    return last;
}

std::string FolderOfDriveRoot(const std::string& text) {
    // On Windows "C:" means the drive's current folder, while "C:/" is its root.
    return !text.empty() && text.back() == ':' ? text + "/" : text;
}

VersionDiscovery::Plan PlanVersionScan(const std::string& path, const NamingRegex& regex, const NamingRules& rules) {
    VersionDiscovery::Plan plan;
    const size_t sep = path.find_last_of('/');
    if (sep == std::string::npos) return plan;
    if (path.size() > 2 && path.find("://") != std::string::npos) return plan;  // web addresses are not scanned
    ShotNameParts parts = ParseShotFileName(path.substr(sep + 1), regex, rules);
    if (!parts.matched) return plan;
    plan.path = path;
    plan.rules = rules;
    plan.folder = sep > 0 ? FolderOfDriveRoot(path.substr(0, sep)) : path.substr(0, 1);
    if (sep > 0) {
        const size_t prev = LastSeparator(path, sep);
        // For "/show/sh010/v003/sh010_v003.mov" parsed as version 3, the folder becomes
        // "/show/sh010".
        if (prev != std::string::npos && prev > 0 &&
            FolderVersionNumber(path.substr(prev + 1, sep - prev - 1)) == parts.version_number) {
            plan.folder = FolderOfDriveRoot(path.substr(0, prev));
            plan.version_folders = true;
        }
    }
    // The version is left out, so versions of one shot and department under the same folder share
    // a key.
    plan.key = plan.folder + "\n" + parts.sequence + "\n" + parts.shot + "\n" + parts.department;
    plan.parts = std::move(parts);
    plan.valid = true;
    return plan;
}
