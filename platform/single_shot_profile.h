#pragma once
// The folders of a single-shot review: each instance gets a folder of its own
// in the user's private runtime folder, with an application-data folder for
// its player and a copy of the user's chosen settings. An instance is in use
// while someone holds the flock on its lock file; the launcher takes it and
// its child inherits the descriptor, so a later launch can tell a crashed
// instance from a running one and sweep only the former.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// "<launcher pid>-<milliseconds since 1970>".
std::string SingleShotInstanceId(int64_t process_id, int64_t unix_milliseconds);

// At most 41 characters, exactly one "-" that is neither first nor last, every
// other character a decimal digit.
bool IsSingleShotInstanceName(const std::string& name);

// The user's private runtime folder joined with "DovraneReview-singleshot".
std::string SingleShotRoot();

// The taken instance. Release (also on destruction) removes the instance
// folder without following links, then drops the lock and its file.
class SingleShotLock {
public:
    SingleShotLock() = default;
    ~SingleShotLock() { Release(); }
    SingleShotLock(const SingleShotLock&) = delete;
    SingleShotLock& operator=(const SingleShotLock&) = delete;

    void Release();
    int descriptor() const { return fd_; }
    const std::string& instance_folder() const { return instance_folder_; }
    const std::string& config_folder() const { return config_folder_; }

private:
    friend bool PrepareSingleShotProfile(const std::string&, const std::string&, const std::string&,
                                         const std::function<std::string(const std::string&)>&, SingleShotLock&,
                                         std::string&);
    int fd_ = -1;
    std::string lock_path_;
    std::string instance_folder_;
    std::string config_folder_;
};

// Makes `root` (the user's own 0700 folder, not a link), takes the lock
// "<root>/<id>.lock", sweeps the folders and lock files of earlier instances
// nobody holds, and creates "<root>/<id>/config" (0700). `child_profile` is
// given the config folder and answers the profile folder the child will use;
// it is created and given owner-only copies of the settings files and folders
// a review carries over from `user_profile`. False with `reason` when the root
// is not usable ("not a folder of its own: " + root) or the lock cannot be
// taken ("cannot take the lock " + lock file).
bool PrepareSingleShotProfile(const std::string& root, const std::string& instance_id, const std::string& user_profile,
                              const std::function<std::string(const std::string& config_folder)>& child_profile,
                              SingleShotLock& lock, std::string& reason);

// Removes `path` and everything below it; links are removed, never followed.
// True when nothing is left.
bool RemoveTreeWithoutFollowing(const std::string& path);

// Starts arguments[0] with `arguments`, the same environment and folder; of
// the descriptors beyond standard input, output and error only `inherit_fd`
// (when >= 0) stays open in the child, under its own number.
bool StartChildProcess(const std::vector<std::string>& arguments, int inherit_fd, pid_t& pid, std::string& error);

// Waits for the child without a time limit: its exit status, 128 + the signal
// that ended it, or 1 when it cannot be read.
int WaitForChildExit(pid_t pid);
