#include "tests/support/small_filesystem.h"

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <vector>

#include "tests/support/own_namespace.h"

namespace testsupport {

namespace {

constexpr const char* kFillerName = ".filler";

// Once per process: a mount namespace of its own whose mounts never travel
// back to the machine's.
bool OwnMountNamespace(std::string& problem) {
    static int outcome = -1;
    static std::string reason;
    if (outcome < 0) {
        outcome = 0;
        const std::string refusal = EnterOwnNamespaces(CLONE_NEWNS);
        if (!refusal.empty()) {
            reason = "no mount namespace of our own (" + refusal + ")";
        } else if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            reason = std::string("making / private: ") + std::strerror(errno);
        } else {
            outcome = 1;
        }
    }
    problem = reason;
    return outcome == 1;
}

}  // namespace

SmallFilesystem::SmallFilesystem(uint64_t bytes) {
    std::string pattern = (std::filesystem::temp_directory_path() / "dovrane-small-fs-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        problem_ = std::string("mkdtemp: ") + std::strerror(errno);
        return;
    }
    path_ = pattern;
    if (!OwnMountNamespace(problem_)) return;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        problem_ = std::string("mount tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

SmallFilesystem::~SmallFilesystem() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) ::rmdir(path_.c_str());
}

void SmallFilesystem::FillUp() {
    const std::string filler = (path_ / kFillerName).string();
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) return;
    const std::vector<char> block(4096, 'f');
    for (size_t size = block.size(); size > 0;) {
        if (::write(fd, block.data(), size) < 0) size /= 2;  // down to the last byte that fits
    }
    ::close(fd);
}

void SmallFilesystem::MakeRoom() {
    std::error_code ignored;
    std::filesystem::remove(path_ / kFillerName, ignored);
}

}  // namespace testsupport
