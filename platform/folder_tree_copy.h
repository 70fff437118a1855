#pragma once
// Copies a folder with everything below it into another, never leaving the
// tree: links are skipped, and an entry is opened without following links and
// without blocking, so a file swapped for a link or a pipe between the listing
// and the copy is skipped, not followed or waited on.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct FolderCopyPlan {
    // Names directly inside the source folder that are left out (exact bytes).
    std::vector<std::string> skipped_names;
    // Copies one regular file (source, target, error out); true on success.
    // Empty: CopyRegularFileOwnerOnly.
    std::function<bool(const std::string& source, const std::string& target, std::string& error)> copy_file;
};

// Only ever increased.
struct FolderCopyCounters {
    uint64_t files = 0;
    uint64_t bytes = 0;
};

// Copies source into target (its last level created owner-only when missing),
// leaving out the plan's names at the top level when `leave_out_names` is set.
// Stops at the first failure with "cannot create|read|copy|list <path>: <reason>"
// and false; what was copied before stays.
bool CopyFolderTree(const std::string& source, const std::string& target, bool leave_out_names,
                    const FolderCopyPlan& plan, FolderCopyCounters& counters, std::string& error);

// Outcome of copying one entry by its own rules.
enum class FileCopyOutcome { Copied, NotRegular, Failed };

// Copies `source` when it is a regular file (opened O_NOFOLLOW|O_NONBLOCK) to a
// new owner-only `target` (O_EXCL: an existing target is an error). `bytes`
// gets the size copied.
FileCopyOutcome CopyRegularFileOwnerOnly(const std::string& source, const std::string& target, uint64_t& bytes,
                                         std::string& error);
