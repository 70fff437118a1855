/*
 * Tries a plain unshare first, and only when that is refused adds a user namespace and maps the
 * caller to root in it.
 */
#include "tests/support/own_namespace.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace testsupport {

namespace {

bool WriteProcText(const char* path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    return static_cast<bool>(file.flush());
}

}  // namespace

std::string EnterOwnNamespaces(int flags) {
    if (::unshare(flags) == 0) return "";
    // Read before the unshare, since inside an unmapped user namespace both would give the
    // overflow id.
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    if (::unshare(CLONE_NEWUSER | flags) != 0) return std::string("unshare: ") + std::strerror(errno);
    // Without privilege the kernel refuses the gid_map write until setgroups is denied.
    WriteProcText("/proc/self/setgroups", "deny");
    if (!WriteProcText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteProcText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return "the user namespace could not be mapped";
    return "";
}

}  // namespace testsupport
