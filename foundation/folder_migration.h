#pragma once
// Copying an older program's folder into its new place once, through a staging
// folder, with a one-sentence report of what happened. Used for the profile
// folder and for the compression cache.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// How one folder is migrated.
struct FolderMigrationPlan {
    // Entries directly inside the old folder that are not copied (exact names, case included).
    std::vector<std::string> skipped_names;
    // Opens every report sentence.
    std::string tag = "[Profile]";
    // Copies one regular file (source, target, error out); true on success.
    // Empty: an owner-only copy of a regular file, which never overwrites.
    std::function<bool(const std::string& source, const std::string& target, std::string& error)> copy_file;
    // Bytes free for this user on the volume holding a folder; nothing when
    // unknown. Empty: statvfs.
    std::function<std::optional<uint64_t>(const std::string& folder)> free_bytes;
};

// Values of FolderMigrationReport::state.
enum FolderMigrationState : int32_t {
    kMigrationNothingToDo = 0,     // no old folder, and the new one is absent or empty
    kMigrationNewFolderInUse = 1,  // no old folder, the new one holds something
    kMigrationBothInUse = 2,       // both exist: nothing copied
    kMigrationCopied = 3,
    kMigrationFailed = 4,  // failed or refused: nothing changed
};

struct FolderMigrationReport {
    int32_t state = kMigrationNothingToDo;
    std::string text;    // one sentence; empty for states 0 and 1
    uint64_t files = 0;  // regular files copied (only for state 3)
    uint64_t bytes = 0;  // their total size (only for state 3)
};

// The plan of the profile folder: tag "[Profile]"; proxies, caches, crash
// reports and the log stay behind.
FolderMigrationPlan ProfileMigrationPlan();

// The plan of the compression cache: tag "[CompressionCache]"; its "tmp" and
// "quarantine" folders stay behind.
FolderMigrationPlan CompressionCacheMigrationPlan();

// The plan's skipped names joined with ", " (empty when there are none).
std::string JoinSkippedNames(const FolderMigrationPlan& plan);

// Copies the folder legacy to current when current is absent or empty, through
// current + ".migrating", and reports in one sentence. Never fails itself and
// never changes the legacy folder. Empty roots: nothing to do.
FolderMigrationReport MigrateLegacyProfileFolder(const std::string& legacy, const std::string& current,
                                                 const FolderMigrationPlan& plan);

// Migrates the compression cache from its legacy root to its current root with
// the compression-cache plan. The roots belong to the compression cache, which
// supplies them.
FolderMigrationReport MigrateCompressionCacheFolder(const std::string& legacy_root, const std::string& current_root);
