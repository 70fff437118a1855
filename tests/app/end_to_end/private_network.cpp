#include "tests/app/end_to_end/private_network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace testsupport {
namespace {

bool WriteProcFile(const char* path, const std::string& text) {
    std::ofstream file(path);
    file << text;
    return static_cast<bool>(file.flush());
}

std::string BringLoopbackUp() {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0) return std::string("socket: ") + std::strerror(errno);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::string error;
    if (ioctl(probe, SIOCGIFFLAGS, &request) != 0) error = std::string("reading lo: ") + std::strerror(errno);
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (error.empty() && ioctl(probe, SIOCSIFFLAGS, &request) != 0)
        error = std::string("bringing lo up: ") + std::strerror(errno);
    close(probe);
    return error;
}

std::string Enter() {
    if (unshare(CLONE_NEWNET) != 0) {
        // Not privileged: a user namespace of our own makes us root inside it.
        const uid_t uid = getuid();
        const gid_t gid = getgid();
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0)
            return std::string("no private network namespace here (unshare: ") + std::strerror(errno) + ")";
        WriteProcFile("/proc/self/setgroups", "deny");
        if (!WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
            !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
            return "no private network namespace here (the user namespace could not be mapped)";
    }
    return BringLoopbackUp();
}

}  // namespace

std::string EnterPrivateNetwork() {
    static const std::string result = Enter();
    return result;
}

bool LoopbackPortFree(unsigned short port) {
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0) return false;
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);  // lingering closed connections do not count
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool free = bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener, 1) == 0;
    close(listener);
    return free;
}

}  // namespace testsupport
