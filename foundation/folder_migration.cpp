/*
 * Moves an older program's folder to its new place by copying, never by changing the old one. The
 * migration first decides from the state of both folders whether there is anything to do, then
 * clears a leftover staging folder, compares the bytes to copy with the free space, copies into
 * staging and renames staging to the final name. Only that rename makes the result visible under
 * the new name, so a run broken off earlier leaves no half-filled folder there. The two plan
 * builders supply the names to leave behind and the tag, and every refusal after the first checks
 * goes through one helper that builds the failed report.
 */
#include "foundation/folder_migration.h"

#include <filesystem>
#include <system_error>

#include "foundation/text.h"
#include "platform/disk_space.h"
#include "platform/files_query.h"
#include "platform/folder_tree_copy.h"
#include "foundation/working_folder_names.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kOldFolderLeft = "the old folder is left as it was";

// In use: anything there that is not an empty real folder (an unreadable
// folder counts as in use, so that nothing is replaced on a guess).
bool IsFolderInUse(const std::string& path) {
    std::error_code code;
    fs::file_status status = fs::symlink_status(path, code);
    if (code || !fs::exists(status)) return false;
    // A plain file or a link at the path also counts as in use, even a link to an empty folder,
    // since replacing it would destroy something that is not ours.
    if (!fs::is_directory(status) || IsLinkPath(path)) return true;
    fs::directory_iterator listing(path, code);
    if (code) return true;
    // A default-constructed iterator is the end, so one entry of any kind is enough to make the
    // folder count as in use.
    return listing != fs::directory_iterator();
}

// Gives for example "3 files, 1200 bytes; not copied: tmp, quarantine". The names come from the
// plan, so they are listed whether or not the old folder held them.
std::string SummaryOfCopy(const FolderMigrationPlan& plan, const FolderMigrationReport& report) {
    std::string summary = std::to_string(report.files) + " files, " + std::to_string(report.bytes) + " bytes";
    if (!plan.skipped_names.empty()) summary += "; not copied: " + JoinSkippedNames(plan);
    return summary;
}

// The bytes of the regular files a copy would take (links are never copied).
uint64_t BytesToCopy(const std::string& legacy, const FolderMigrationPlan& plan) {
    uint64_t total = 0;
    std::error_code code;
    for (fs::directory_iterator top(legacy, code), end; !code && top != end; top.increment(code)) {
        const std::string name = top->path().filename().string();
        bool skipped = false;
        // Names are compared only at the top level: a "tmp" deeper in the tree is still counted.
        for (const std::string& skip : plan.skipped_names) skipped = skipped || skip == name;
        if (skipped) continue;
        if (fs::is_regular_file(top->symlink_status(code))) total += top->file_size(code);
        if (!fs::is_directory(top->symlink_status(code))) continue;
        // A separate error code, so that trouble inside one subfolder ends only that subfolder's
        // walk and not the outer loop.
        std::error_code inner_code;
        for (fs::recursive_directory_iterator inner(top->path(), inner_code), inner_end;
             !inner_code && inner != inner_end; inner.increment(inner_code))
            if (fs::is_regular_file(inner->symlink_status(inner_code))) total += inner->file_size(inner_code);
    }
    return total;
}

std::optional<uint64_t> FreeBytesOf(const FolderMigrationPlan& plan, const std::string& folder) {
    // The plan's own query wins over the real disk; an empty result means unknown, not zero.
    if (plan.free_bytes) return plan.free_bytes(folder);
    const std::optional<DiskSpace> space = ReadDiskSpace(folder);
    if (!space) return std::nullopt;
    return space->available_bytes;
}

// Starts from a fresh report, so counts gathered before a failed copy or rename are dropped and
// stay 0 for this state.
FolderMigrationReport Failed(std::string text) {
    FolderMigrationReport report;
    report.state = kMigrationFailed;
    report.text = std::move(text);
    return report;
}

}  // namespace

// Leaves copy_file and free_bytes empty, so the default copy and the real disk query apply.
FolderMigrationPlan ProfileMigrationPlan() {
    FolderMigrationPlan plan;
    plan.tag = "[Profile]";
    plan.skipped_names = {"proxies", kFlashRendersFolderName, "crashes", "player_debug.log", "player_debug.log.1"};
    return plan;
}

FolderMigrationPlan CompressionCacheMigrationPlan() {
    FolderMigrationPlan plan;
    plan.tag = "[CompressionCache]";
    plan.skipped_names = {"tmp", "quarantine"};
    return plan;
}

std::string JoinSkippedNames(const FolderMigrationPlan& plan) {
    std::string joined;
    for (const std::string& name : plan.skipped_names) {
        if (!joined.empty()) joined += ", ";
        joined += name;
    }
    return joined;
}

FolderMigrationReport MigrateLegacyProfileFolder(const std::string& legacy, const std::string& current,
                                                 const FolderMigrationPlan& plan) {
    FolderMigrationReport report;
    if (legacy.empty() || current.empty()) return report;
    // Staging sits beside the final folder, under the same parent, so the last step can be a
    // rename instead of a second copy.
    const std::string staging = current + ".migrating";

    std::error_code code;
    // status follows links, so an old folder reached through a link is accepted; one that cannot
    // be examined counts as absent.
    const bool legacy_is_folder = fs::is_directory(fs::status(legacy, code));
    const bool current_in_use = IsFolderInUse(current);
    if (!legacy_is_folder) {
        report.state = current_in_use ? kMigrationNewFolderInUse : kMigrationNothingToDo;
        return report;
    }
    if (current_in_use) {
        report.state = kMigrationBothInUse;
        report.text = plan.tag + " " + current + " and the DovranePlayer folder " + legacy + " both exist: using " +
                      current + ", " + kOldFolderLeft;
        return report;
    }

    // A staging folder of ours is the leftover of an interrupted run; a link there is not ours.
    fs::file_status staging_status = fs::symlink_status(staging, code);
    // symlink_status does not follow links, so even a link whose target is gone is noticed here
    // and refused before remove_all.
    if (!code && fs::exists(staging_status)) {
        if (IsLinkPath(staging)) {
            return Failed(plan.tag + " " + staging + " is a link, not a leftover of ours: nothing copied from " +
                          legacy + ", which is left as it was");
        }
        fs::remove_all(staging, code);
    }
    // The parent has to exist before its free space is asked for and before staging is created in
    // it.
    fs::create_directories(fs::path(current).parent_path(), code);

    // A copy that cannot fit would fill the disk and fail half-way: copy nothing then.
    const uint64_t needed = BytesToCopy(legacy, plan);
    const std::optional<uint64_t> free = FreeBytesOf(plan, fs::path(current).parent_path().string());
    // Unknown free space does not stop the copy, and an exact fit is allowed: 500 bytes needed
    // with 499 free is refused, with 500 free it goes on.
    if (free && needed > *free)
        return Failed(plan.tag + " could not copy the DovranePlayer folder " + legacy + " (" + std::to_string(needed) +
                      " bytes to copy, " + std::to_string(*free) + " bytes free): starting with a new " + current +
                      ", " + kOldFolderLeft);

    std::string error;
    FolderCopyCounters counters;
    const bool copied = CopyFolderTree(legacy, staging, true, {plan.skipped_names, plan.copy_file}, counters, error);
    report.files = counters.files;
    report.bytes = counters.bytes;
    if (!copied) {
        // The partial copy goes away at once; the next run starts again from the untouched old
        // folder.
        fs::remove_all(staging, code);
        return Failed(plan.tag + " could not copy the DovranePlayer folder " + legacy + " (" + error +
                      "): starting with a new " + current + ", " + kOldFolderLeft);
    }

    // The new folder is absent or an empty real folder here, so removing it loses nothing.
    if (fs::is_directory(fs::symlink_status(current, code))) fs::remove(current, code);
    std::error_code rename_error;
    fs::rename(staging, current, rename_error);
    if (rename_error) {
        fs::remove_all(staging, code);
        return Failed(plan.tag + " could not rename " + staging + " to " + current + " (" + rename_error.message() +
                      "): the DovranePlayer folder " + legacy + " is left as it was");
    }

    report.state = kMigrationCopied;
    report.text = plan.tag + " copied the DovranePlayer folder " + legacy + " to " + current + " (" +
                  SummaryOfCopy(plan, report) + "); " + kOldFolderLeft;
    return report;
}

FolderMigrationReport MigrateCompressionCacheFolder(const std::string& legacy_root, const std::string& current_root) {
    return MigrateLegacyProfileFolder(legacy_root, current_root, CompressionCacheMigrationPlan());
}
