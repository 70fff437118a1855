#pragma once
// The profile folder: where every settings and state file of the user lives,
// and the one-time copy of the older program's profile into it.
#include <string>

#include "foundation/folder_migration.h"
#include "platform/folders.h"

// The two profile roots under the application-data folder (AppDataDir):
// legacy ".../DovranePlayer" and current ".../DovraneReview". Both empty when
// no application-data folder can be resolved.
struct ProfileRoots {
    std::string legacy;
    std::string current;
};

ProfileRoots ResolveProfileRoots(const EnvironmentReader& reader);

// The profile folder, created with its parents, after the one-time migration.
// Recomputed on every call, so a changed environment counts at the next call.
// Empty when no application-data folder is known (never a folder beside the
// program) or when it cannot be made (XDG_CONFIG_HOME naming a file, a home
// that is missing or read-only): the player then runs without a profile and
// keeps nothing; FindProfileFolder says why.
std::string ProfileFolder();

// `name` in the profile folder; empty when there is no profile, so a reader
// finds nothing and a writer refuses an empty path (never "/name" at the root).
std::string ProfileFile(const std::string& name);

// The folder ProfileFolder names, worked out from the environment alone:
// nothing is made or looked up on the disk (for reports read many times a second).
std::string ProfileFolderPath();

// The same without throwing: false with a sentence naming the folder and the
// system's reason in error when it cannot be created; folder is set either way.
bool FindProfileFolder(std::string& folder, std::string& error);

// The profile migration's report; the migration runs on the first call of the
// process only (other threads asking at the same time wait for it). It never
// logs: the caller logs the report's text once the log may be used.
const FolderMigrationReport& MigrateProfileOnce();

// Runs the profile migration with the process environment's roots.
FolderMigrationReport BuildProfileMigration();
