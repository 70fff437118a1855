#pragma once
// Planning the disk scan for the other versions of a clip: its file name
// split by the naming rule, the folder to look in (the clip's own, or the
// folder above when the clip sits in a folder named after its version) and
// the key that groups the versions of one sequence, shot and department.
#include <cstdint>
#include <string>

#include "versions/naming_rules.h"

class NamingRegex;

// A file name split by the naming rule.
struct ShotNameParts {
    bool matched = false;
    std::string sequence;
    std::string shot;
    std::string department;
    std::string version;  // "v" and the version group's digits
    int32_t version_number = -1;
    std::string tail;  // after the version, lower-case, each digit run as "#"

    bool operator==(const ShotNameParts&) const = default;
};

namespace VersionDiscovery {

// What one disk scan looks for.
struct Plan {
    bool valid = false;
    std::string path;              // the clip, as its row holds it
    std::string folder;            // the folder to walk
    bool version_folders = false;  // the versions live in sibling version folders
    std::string key;               // folder, sequence, shot and department, one a line
    ShotNameParts parts;           // the clip's file name split
    NamingRules rules;             // the rule in force when the plan was made
};

}  // namespace VersionDiscovery

// Splits a file name by the first match of the rule's pattern. A search that
// reached the pattern's effort limits gives no match and sets `error`.
ShotNameParts ParseShotFileName(const std::string& name, const NamingRegex& regex, const NamingRules& rules,
                                std::string* error = nullptr);

// The number of the last "v<digits>" token of a folder name that stands
// apart from letters and digits around it; -1 when none (or above
// 1,000,000,000). shot010_v003 gives 3, v3a gives -1.
int32_t FolderVersionNumber(const std::string& text);

// A drive name ("C:") becomes its root ("C:/"); any other text is unchanged.
std::string FolderOfDriveRoot(const std::string& text);

// The plan for the clip at `path`, split by `regex` (the compiled pattern of
// `rules`); not valid for a bare name, a web address or a name the rule does
// not split. Only "/" separates folders.
VersionDiscovery::Plan PlanVersionScan(const std::string& path, const NamingRegex& regex, const NamingRules& rules);
