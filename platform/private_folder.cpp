/*
 * Creates a folder path and then decides whether its last component is private to the running
 * user. Creation tolerates whatever already exists, so the verdict rests on the examination that
 * follows it. The tightening variant repairs the mode first and then goes through the same
 * examination, which leaves a single place that says yes.
 */
#include "platform/private_folder.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "platform/folders.h"

namespace {

PrivateFolderCheck Refuse(std::string problem) { return PrivateFolderCheck{false, std::move(problem)}; }

// mkdir for each missing component; an existing one is left as it is.
bool MakeMissingFolders(const std::string& path, std::string& problem) {
    // The search starts at 1 to pass over the leading slash, and parents come before children:
    // "/a/b" makes "/a", then "/a/b".
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = end == std::string::npos ? path : path.substr(0, end);
        // EEXIST is also what mkdir gives for a file or a link of that name, so success here does
        // not yet mean that a folder is there.
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            problem = "The folder " + part + " could not be created (" + std::system_category().message(errno) + ").";
            return false;
        }
        if (end == std::string::npos) return true;
    }
}

}  // namespace

PrivateFolderCheck EnsurePrivateFolder(const std::string& path) {
    if (path.empty() || path.front() != '/')
        return Refuse("The private folder \"" + path + "\" is not an absolute path.");
    std::string problem;
    if (!MakeMissingFolders(path, problem)) return Refuse(problem);

    struct stat info {};
    // lstat describes a link itself, where stat would describe its target and hide the link from
    // the next check.
    if (::lstat(path.c_str(), &info) != 0) {
        return Refuse("The folder " + path + " cannot be examined (" + std::system_category().message(errno) + ").");
    }
    if (S_ISLNK(info.st_mode)) return Refuse("The folder " + path + " is a symbolic link; it must be a real folder.");
    if (!S_ISDIR(info.st_mode)) return Refuse("The path " + path + " is not a folder.");
    if (info.st_uid != ::geteuid()) return Refuse("The folder " + path + " belongs to another user.");
    // The mask takes in the setuid, setgid and sticky bits too, so 02700 is refused just as 0750
    // is.
    if ((info.st_mode & 07777) != 0700) {
        return Refuse("The folder " + path + " may be entered by other users; its mode must be 0700 (chmod 700).");
    }
    return PrivateFolderCheck{true, {}};
}

PrivateFolderCheck TightenPrivateFolder(const std::string& path) {
    // A path that is not absolute is passed on before anything is created, to get the same refusal
    // text.
    if (path.empty() || path.front() != '/') return EnsurePrivateFolder(path);
    std::string problem;
    if (!MakeMissingFolders(path, problem)) return Refuse(problem);
    // Opened without following a link, so the mode changed is the folder's own.
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        struct stat info {};
        // Type and owner are read from the open descriptor that fchmod then acts on, so a path
        // swapped in between cannot redirect the change.
        if (::fstat(folder, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
            (info.st_mode & 07777) != 0700) {
            ::fchmod(folder, 0700);  // a failure shows in the check below
        }
        ::close(folder);
    }
    return EnsurePrivateFolder(path);
}

std::string UserRuntimeFolder() {
    const std::string runtime = GetEnvironmentValue({}, "XDG_RUNTIME_DIR");
    // A relative value is ignored like an unset one; the user id keeps the fallback paths of
    // different users apart.
    return !runtime.empty() && runtime.front() == '/' ? runtime : "/tmp/dovrane-review-" + std::to_string(::geteuid());
}
