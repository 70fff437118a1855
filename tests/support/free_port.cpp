#include "tests/support/free_port.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

#include "platform/tcp_socket.h"

namespace testsupport {

namespace {

// The lowest port the kernel hands to outgoing connections (32768 unless the
// machine says otherwise).
uint16_t LowestEphemeralPort() {
    std::ifstream range("/proc/sys/net/ipv4/ip_local_port_range");
    int low = 0;
    if (!(range >> low) || low <= 20000 || low > 65535) return 32768;
    return static_cast<uint16_t>(low);
}

// Suites side by side pick ports at once, and a port is only bound later by
// the player it is meant for: a second suite could find the same port free in
// between. Each pick is claimed machine-wide by a lock on a file named after
// it, held until this test program ends (the kernel lets go of it then, also
// after a crash); a port another program has claimed is passed over.
bool ClaimPortForThisProgram(uint16_t port) {
    // One folder for every checkout and run on the machine, whatever TMPDIR says.
    static const std::filesystem::path folder = "/tmp/dovrane-test-ports";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const std::string lock = (folder / (std::to_string(port) + ".lock")).string();
    const int fd = ::open(lock.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (fd < 0) return true;                               // no claims possible here: the bind test alone decides
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;  // kept open on purpose
    ::close(fd);
    return false;
}

}  // namespace

// Chosen below the range of outgoing connections: a port of that range, free
// when picked, may become the source port of any connection (the suites side
// by side open many) before the player binds it, and the player then finds it
// taken.
uint16_t PickFreeLoopbackPort() {
    constexpr uint16_t kLowest = 20000;
    const uint16_t highest = static_cast<uint16_t>(LowestEphemeralPort() - 1);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> pick(kLowest, highest);
    for (int attempt = 0; attempt < 200; ++attempt) {
        TcpSocket listener;
        uint16_t port = 0;
        std::string error;
        if (ListenOnLoopback(static_cast<uint16_t>(pick(random)), listener, port, error) &&
            ClaimPortForThisProgram(port))
            return port;
    }
    TcpSocket listener;
    uint16_t port = 0;
    std::string error;
    return ListenOnLoopback(0, listener, port, error) ? port : 0;
}

}  // namespace testsupport
