/*
 * Works out the user's profile folder from the environment and makes it on demand. ProfileFolder,
 * ProfileFile and FindProfileFolder go through CreateProfileFolder, which runs the migration
 * first; ProfileFolderPath stops at the path.
 */
#include "foundation/profile_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/made_file_modes.h"

namespace {

// Never beside the program: an installed program's folder is not the user's
// to write in, and a folder shared by every user is no profile.
std::string ChosenProfileFolder() { return ResolveProfileRoots({}).current; }

std::error_code CreateProfileFolder(std::string& folder) {
    // Comes before the folder is made, so that the process's first migration meets the disk as it
    // was, not an empty folder created a moment earlier.
    MigrateProfileOnce();
    folder = ChosenProfileFolder();
    if (folder.empty()) return std::make_error_code(std::errc::no_such_file_or_directory);
    std::error_code code;
    std::filesystem::create_directories(folder, code);
    // An existing folder is no error to create_directories, so its access is set again on every
    // successful call.
    if (!code) KeepFolderToOwner(folder);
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
    // An error code converts to true when it holds an error, so the empty text is the failure
    // branch.
    return CreateProfileFolder(folder) ? std::string() : folder;
}

std::string ProfileFile(const std::string& name) {
    const std::string folder = ProfileFolder();
    return folder.empty() ? std::string() : folder + "/" + name;
}

bool FindProfileFolder(std::string& folder, std::string& error) {
    std::error_code code = CreateProfileFolder(folder);
    if (!code) return true;
    error = folder.empty() ? "No profile folder: neither APPDATA, XDG_CONFIG_HOME, HOME nor the password database "
                             "names a home folder."
                           : "The profile folder " + folder + " cannot be created: " + code.message() + ".";
    return false;
}

const FolderMigrationReport& MigrateProfileOnce() {
    // The roots are those of the first call; a later change of environment moves the folder but
    // migrates nothing. BuildProfileMigration must not lead back here, since re-entering a
    // static's initialisation is undefined.
    static const FolderMigrationReport report = BuildProfileMigration();
    return report;
}

FolderMigrationReport BuildProfileMigration() {
    ProfileRoots roots = ResolveProfileRoots({});
    return MigrateLegacyProfileFolder(roots.legacy, roots.current, ProfileMigrationPlan());
}
