/*
 * Gives each review launch a numbered instance folder guarded by a lock file, fills it with copied
 * settings, and starts and awaits the child that uses it. PrepareSingleShotProfile takes the lock
 * before it sweeps leftovers or creates folders, and records what it made in the caller's
 * SingleShotLock, whose Release undoes it. Because flock belongs to the open file rather than to a
 * process, a child given the descriptor keeps the instance marked as in use even if the launcher
 * dies. Deletion works relative to open folder descriptors, so a link put in place of a folder is
 * removed and not entered.
 */
#include "platform/single_shot_profile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "platform/folder_tree_copy.h"
#include "platform/private_folder.h"
#include "platform/profile_entries.h"

extern char** environ;

namespace {

constexpr int kLockAttempts = 20;
constexpr auto kLockPause = std::chrono::milliseconds(10);
constexpr const char* kLockSuffix = ".lock";

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool RemoveEntryAt(int folder_fd, const char* name);

// Takes over `fd` on every path: closedir closes it after a good fdopendir, and the failure branch
// closes it by hand. The caller must not use or close it afterwards.
bool RemoveFolderContents(int fd) {
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        // The removal stands left of the && so that one entry that cannot be removed does not stop
        // the attempts on the rest.
        ok = RemoveEntryAt(::dirfd(listing), entry->d_name) && ok;
    }
    ::closedir(listing);
    return ok;
}

// unlinkat removes a link itself; only a real folder, opened O_NOFOLLOW, is
// entered.
bool RemoveEntryAt(int folder_fd, const char* name) {
    if (::unlinkat(folder_fd, name, 0) == 0 || errno == ENOENT) return true;
    // Linux reports EISDIR for unlinking a folder and POSIX names EPERM; other errors mean the
    // entry cannot be removed this way.
    if (errno != EISDIR && errno != EPERM) return false;
    const int fd = ::openat(folder_fd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT;
    // The result can be ignored: if something stayed inside, the removal of the folder below fails
    // and reports it.
    RemoveFolderContents(fd);
    return ::unlinkat(folder_fd, name, AT_REMOVEDIR) == 0 || errno == ENOENT;
}

// An open, owner's regular lock file, flocked without waiting; -1 otherwise.
int TryLockFile(const std::string& path, int open_flags) {
    // O_NOFOLLOW makes the open fail when the last part of the path is a link. O_NONBLOCK does not
    // affect flock; LOCK_NB below is what keeps that from waiting.
    const int fd = ::open(path.c_str(), open_flags | O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return -1;
    struct stat info {};
    // The checks run on the opened descriptor, not on the path, so the file that was checked is
    // the file that gets locked.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() ||
        ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Tries 20 times with 10 ms between tries, so it gives up after about 190 ms of pauses. Each try
// opens the path anew, so a lock file that another launch's sweep has unlinked in between is
// created again.
int TakeLock(const std::string& path) {
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(kLockPause);
        const int fd = TryLockFile(path, O_CREAT);
        if (fd >= 0) return fd;
    }
    return -1;
}

// Collects the names before returning, so callers may delete entries while they walk the result. A
// folder that cannot be opened gives an empty list, the same as an empty folder.
std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* listing = fd < 0 ? nullptr : ::fdopendir(fd);
    if (listing == nullptr) {
        if (fd >= 0) ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.push_back(entry->d_name);
    }
    ::closedir(listing);
    return names;
}

// lstat looks at the entry itself, so a link with a missing target still counts as present.
bool Exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// An instance is stale when its lock file is gone (a launcher creates the lock
// before the folder and removes it after) or nobody holds the lock.
void SweepStaleInstances(const std::string& root, const std::string& own_id) {
    for (const std::string& name : NamesIn(root)) {
        const bool is_lock = EndsWith(name, kLockSuffix);
        // Both entries of an instance lead to the same id: "12-34.lock" and "12-34" each give
        // "12-34". Names that do not fit the id pattern are left alone.
        const std::string id = is_lock ? name.substr(0, name.size() - std::strlen(kLockSuffix)) : name;
        if (id == own_id || !IsSingleShotInstanceName(id)) continue;
        const std::string folder = root + "/" + id;
        const std::string lock_path = folder + kLockSuffix;
        if (!is_lock) {
            if (!Exists(lock_path)) RemoveTreeWithoutFollowing(folder);
            continue;
        }
        // Opened without O_CREAT, so a lock file that vanished since the listing is not made
        // again. -1 covers a held lock as well as a file that fails the checks; both are skipped.
        const int fd = TryLockFile(lock_path, 0);
        if (fd < 0) continue;
        // The lock stays held until the folder and the lock file are gone.
        RemoveTreeWithoutFollowing(folder);
        ::unlink(lock_path.c_str());
        ::close(fd);
    }
}

bool MakeFolders(const std::string& path) {
    // Creates the path one level at a time: "/a/b" makes "/a", then "/a/b". The search starts at
    // index 1 to pass over a leading slash.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        const std::string part = end == std::string::npos ? path : path.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (end == std::string::npos) return true;
    }
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    // stat follows links, so a setting that is a link to a folder is treated as a folder.
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Best effort: a setting that cannot be copied leaves the review with its default.
void CarrySettings(const std::string& user_profile, const std::string& child_profile) {
    if (user_profile.empty() || !IsFolder(user_profile)) return;
    for (const std::string& name : NamesIn(user_profile)) {
        const std::string source = user_profile + "/" + name;
        const bool folder = IsFolder(source);
        if (!IsSettingsProfileEntry(name, folder)) continue;
        const std::string target = child_profile + "/" + name;
        std::string error;
        if (folder) {
            // The old target goes first, so the copy does not mix with what the child profile
            // already held under that name.
            RemoveTreeWithoutFollowing(target);
            FolderCopyCounters counters;
            CopyFolderTree(source, target, false, FolderCopyPlan{}, counters, error);
        } else {
            uint64_t bytes = 0;
            ::unlink(target.c_str());
            CopyRegularFileOwnerOnly(source, target, bytes, error);
        }
    }
}

}  // namespace

std::string SingleShotInstanceId(int64_t process_id, int64_t unix_milliseconds) {
    return std::to_string(process_id) + "-" + std::to_string(unix_milliseconds);
}

bool IsSingleShotInstanceName(const std::string& name) {
    // Two non-negative 64-bit numbers have at most 19 digits each, 39 characters with the dash, so
    // every such id fits the limit.
    if (name.empty() || name.size() > 41) return false;
    if (std::count(name.begin(), name.end(), '-') != 1) return false;
    if (name.front() == '-' || name.back() == '-') return false;
    return std::all_of(name.begin(), name.end(), [](char c) { return c == '-' || (c >= '0' && c <= '9'); });
}

std::string SingleShotRoot() { return UserRuntimeFolder() + "/DovraneReview-singleshot"; }

// May be called repeatedly: each member is cleared once dealt with, so a second call finds nothing
// to do.
void SingleShotLock::Release() {
    if (!instance_folder_.empty()) RemoveTreeWithoutFollowing(instance_folder_);
    instance_folder_.clear();
    config_folder_.clear();
    if (fd_ >= 0) {
        // The file goes first, while the lock still says the instance is ours.
        ::unlink(lock_path_.c_str());
        ::close(fd_);
        fd_ = -1;
    }
    lock_path_.clear();
}

bool PrepareSingleShotProfile(const std::string& root, const std::string& instance_id, const std::string& user_profile,
                              const std::function<std::string(const std::string& config_folder)>& child_profile,
                              SingleShotLock& lock, std::string& reason) {
    // An instance the lock object still holds from an earlier call is removed first.
    lock.Release();
    if (!EnsurePrivateFolder(root).usable) {
        reason = "not a folder of its own: " + root;
        return false;
    }
    const std::string lock_path = root + "/" + instance_id + kLockSuffix;
    const int fd = TakeLock(lock_path);
    if (fd < 0) {
        reason = "cannot take the lock " + lock_path;
        return false;
    }
    // From here on the lock object owns the descriptor, so a later failure return leaves the
    // cleanup to its Release.
    lock.fd_ = fd;
    lock.lock_path_ = lock_path;
    SweepStaleInstances(root, instance_id);

    const std::string instance = root + "/" + instance_id;
    // mkdir below fails on an existing folder, so a leftover under the same id has to go first.
    RemoveTreeWithoutFollowing(instance);
    const std::string config = instance + "/config";
    // Recorded before the folders are made, so Release also removes a half-made instance.
    lock.instance_folder_ = instance;
    lock.config_folder_ = config;
    if (::mkdir(instance.c_str(), 0700) != 0 || ::mkdir(config.c_str(), 0700) != 0) {
        reason = "cannot create " + config + ": " + std::system_category().message(errno);
        return false;
    }
    // With an empty callback the config folder itself serves as the profile.
    const std::string profile = child_profile ? child_profile(config) : config;
    if (!MakeFolders(profile)) {
        reason = "cannot create " + profile + ": " + std::system_category().message(errno);
        return false;
    }
    CarrySettings(user_profile, profile);
    return true;
}

bool RemoveTreeWithoutFollowing(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    // Only the last part of the path is protected from being followed; links in the parent part
    // are resolved normally. "/x" gives parent "/", and a bare name is looked up in the current
    // folder.
    const std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path ending in a slash has an empty last part and is refused.
    if (name.empty() || name == "." || name == "..") return false;
    const int parent_fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent_fd < 0) return errno == ENOENT;
    const bool removed = RemoveEntryAt(parent_fd, name.c_str());
    ::close(parent_fd);
    return removed;
}

bool StartChildProcess(const std::vector<std::string>& arguments, int inherit_fd, pid_t& pid, std::string& error) {
    if (arguments.empty()) {
        error = "no program";
        return false;
    }
    // Built before the fork, so the child allocates no memory between fork and exec. The pointers
    // refer into `arguments`.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The exec's failure comes back through a pipe that closes on a good exec.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        error = std::system_category().message(errno);
        return false;
    }
    pid = ::fork();
    if (pid < 0) {
        error = std::system_category().message(errno);
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (pid == 0) {
        // Closes everything from 3 up except the two kept descriptors. With inherit_fd 5 and the
        // pipe at 8, it closes 3-4, 6-7 and 9 upwards; with no inherit_fd both bounds are 8 and
        // the middle range is skipped.
        const int keep_low = std::min(inherit_fd < 0 ? report[1] : inherit_fd, report[1]);
        const int keep_high = std::max(inherit_fd, report[1]);
        ::close_range(3, static_cast<unsigned>(keep_low) - 1, 0);
        if (keep_high > keep_low)
            ::close_range(static_cast<unsigned>(keep_low) + 1, static_cast<unsigned>(keep_high) - 1, 0);
        ::close_range(static_cast<unsigned>(keep_high) + 1, ~0U, 0);
        // Clears close-on-exec, which the lock descriptor was opened with; otherwise exec would
        // close it.
        if (inherit_fd >= 0) ::fcntl(inherit_fd, F_SETFD, 0);
        ::execve(argv[0], argv.data(), environ);
        const int code = errno;
        (void)!::write(report[1], &code, sizeof code);
        ::_exit(127);
    }
    ::close(report[1]);
    int code = 0;
    ssize_t got;
    do {
        // Blocks until the child has either exec'ed, which closes the pipe and gives 0 bytes, or
        // written its errno. The parent's own write end must be closed before this, or the end
        // would never be seen.
        got = ::read(report[0], &code, sizeof code);
    } while (got < 0 && errno == EINTR);
    ::close(report[0]);
    // A full int means exec failed; the child is reaped here, so the caller has nothing to wait
    // for.
    if (got == sizeof code) {
        ::waitpid(pid, nullptr, 0);
        error = std::system_category().message(code);
        return false;
    }
    return true;
}

int WaitForChildExit(pid_t pid) {
    int status = 0;
    pid_t got;
    do {
        got = ::waitpid(pid, &status, 0);
    } while (got < 0 && errno == EINTR);
    if (got != pid) return 1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGKILL (9) gives 137.
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return 1;
}
