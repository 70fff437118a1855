#include "foundation/profile_folder.h"

#include <filesystem>
#include <system_error>

namespace {

std::string ChosenProfileFolder() {
    ProfileRoots roots = ResolveProfileRoots({});
    return roots.current.empty() ? ExecutableFolder() + "/UserData" : roots.current;
}

std::error_code CreateProfileFolder(std::string& folder) {
    MigrateProfileOnce();
    folder = ChosenProfileFolder();
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    return code;
}

}  // namespace

ProfileRoots ResolveProfileRoots(const EnvironmentReader& reader) {
    const std::string base = AppDataDir(reader);
    if (base.empty()) return {};
    return {base + "/DovranePlayer", base + "/DovraneReview"};
}

std::string ProfileFolderPath() { return ChosenProfileFolder(); }

std::string ProfileFolder() {
    std::string folder;
    std::error_code code = CreateProfileFolder(folder);
    if (code) throw std::filesystem::filesystem_error("create_directories", folder, code);
    return folder;
}

bool FindProfileFolder(std::string& folder, std::string& error) {
    std::error_code code = CreateProfileFolder(folder);
    if (!code) return true;
    error = "The profile folder " + folder + " cannot be created: " + code.message() + ".";
    return false;
}

const FolderMigrationReport& MigrateProfileOnce() {
    static const FolderMigrationReport report = BuildProfileMigration();
    return report;
}

FolderMigrationReport BuildProfileMigration() {
    ProfileRoots roots = ResolveProfileRoots({});
    return MigrateLegacyProfileFolder(roots.legacy, roots.current, ProfileMigrationPlan());
}
