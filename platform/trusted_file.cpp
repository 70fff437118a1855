/*
 * Tells whether another account could change a file: the path is resolved first, then the file and
 * each folder above it must pass StepSafeFrom. A lookup that fails at any step gives false.
 */
#include "platform/trusted_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

namespace {

bool StatStep(const std::filesystem::path& path, PathStepRights& rights) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return false;
    rights.owner = status.st_uid;
    rights.mode = status.st_mode;
    return true;
}

// The path with every link and "..", resolved: a link could point the check
// at a safe file while another account owns the folder it really lies in.
std::filesystem::path RealPath(const std::string& path) {
    // realpath allocates the result itself when given a null buffer, hence std::free as the
    // deleter.
    const std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    return real ? std::filesystem::path(real.get()) : std::filesystem::path();
}

}  // namespace

bool StepSafeFrom(const PathStepRights& step, uid_t me, bool folder) {
    if (step.owner != 0 && step.owner != me) return false;
    if ((step.mode & (S_IWGRP | S_IWOTH)) == 0) return true;
    // A folder of mode 1777 passes and one of 0777 does not; a file writable by others fails even
    // with the sticky bit.
    return folder && (step.mode & S_ISVTX) != 0;
}

bool FileSafeFromOtherAccounts(const std::string& path) {
    const std::filesystem::path real = RealPath(path);
    PathStepRights rights;
    if (real.empty() || !StatStep(real, rights) || !S_ISREG(rights.mode)) return false;
    const uid_t me = ::geteuid();
    if (!StepSafeFrom(rights, me, false)) return false;
    for (std::filesystem::path folder = real.parent_path();; folder = folder.parent_path()) {
        if (!StatStep(folder, rights) || !StepSafeFrom(rights, me, true)) return false;
        // The root is its own parent, which ends the walk after "/" itself was checked.
        if (folder == folder.parent_path()) return true;
    }
}
