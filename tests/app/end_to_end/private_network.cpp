/*
 * Moves the calling thread into network namespaces made for the test and wires them with virtual
 * cables, so what is started from that thread inherits the network it is in. Failures come back as
 * text, empty meaning success, and the two set-up functions keep their first answer for the whole
 * process. NeighbourNetwork holds a descriptor for each side and switches between them with setns.
 */
#include "tests/app/end_to_end/private_network.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "tests/support/own_namespace.h"
#include "tests/support/run_program.h"

extern char** environ;

namespace testsupport {
namespace {

// A new namespace starts with its loopback adapter down. The socket serves only as a handle for
// the ioctl calls.
std::string BringLoopbackUp() {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    if (probe < 0) return std::string("socket: ") + std::strerror(errno);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::string error;
    if (ioctl(probe, SIOCGIFFLAGS, &request) != 0) error = std::string("reading lo: ") + std::strerror(errno);
    // The flags are read first and IFF_UP is added to them, so the adapter's other flags survive
    // the write.
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
    if (error.empty() && ioctl(probe, SIOCSIFFLAGS, &request) != 0)
        error = std::string("bringing lo up: ") + std::strerror(errno);
    close(probe);
    return error;
}

std::string Enter() {
    const std::string refusal = EnterOwnNamespaces(CLONE_NEWNET);
    if (!refusal.empty()) return "no private network namespace here (" + refusal + ")";
    return BringLoopbackUp();
}

}  // namespace

std::string EnterPrivateNetwork() {
    // A static local is initialised once, even with several threads calling; a second Enter would
    // leave the first network for another.
    static const std::string result = Enter();
    return result;
}

std::string MakeVirtualCable() {
    static const std::string refusal = [] {
        // If the pair could not be made, bringing dsv0 up fails below and gives the refusal.
        RunProgram({"ip", "link", "add", "dsv0", "type", "veth", "peer", "name", "dsv1"});
        for (const auto& [dev, address] : {std::pair{"dsv0", "10.66.0.1/24"}, std::pair{"dsv1", "10.66.0.2/24"}}) {
            RunProgram({"ip", "addr", "add", address, "dev", dev});
            if (RunProgram({"ip", "link", "set", dev, "up"}) != 0)
                return std::string("no virtual cable here (ip link set ") + dev + " up failed)";
        }
        return std::string();
    }();
    return refusal;
}

NeighbourNetwork::NeighbourNetwork() {
    // thread-self matters because unshare and setns move only the calling thread. The descriptor
    // is the way back.
    here_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (here_ < 0 || unshare(CLONE_NEWNET) != 0) {
        refusal_ = std::string("no second network namespace: ") + std::strerror(errno);
        return;
    }
    // After unshare the same path names the new network.
    there_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    refusal_ = BringLoopbackUp();
    char sleep_name[] = "sleep", forever[] = "3600";
    char* argv[] = {sleep_name, forever, nullptr};
    pid_t holder = -1;
    // The holder starts while the thread is in the new network and so lives there; its pid later
    // tells ip where to move the cable's end.
    if (refusal_.empty() && posix_spawnp(&holder, "sleep", nullptr, nullptr, argv, environ) != 0)
        refusal_ = "could not start the process that holds the second network";
    holder_ = holder;
    // Going back comes before the refusal check, so a failure does not strand the thread in the
    // other network.
    BackHere();
    if (!refusal_.empty()) return;
    const std::string pid = std::to_string(holder_);
    const bool wired =
        RunProgram({"ip", "link", "add", "veth-here", "type", "veth", "peer", "name", "veth-there"}) == 0 &&
        RunProgram({"ip", "link", "set", "veth-there", "netns", pid}) == 0 &&
        RunProgram({"ip", "addr", "add", "10.77.0.1/24", "dev", "veth-here"}) == 0 &&
        RunProgram({"ip", "link", "set", "veth-here", "up"}) == 0;
    // Moving an adapter to another namespace drops its addresses and takes it down, so the far end
    // is set up from inside after the move.
    EnterThere();
    const bool wired_there = wired && RunProgram({"ip", "addr", "add", "10.77.0.2/24", "dev", "veth-there"}) == 0 &&
                             RunProgram({"ip", "link", "set", "veth-there", "up"}) == 0;
    BackHere();
    if (!wired_there) refusal_ = "the virtual cable between the two networks could not be made (ip link)";
}

NeighbourNetwork::~NeighbourNetwork() {
    // The guard matters: kill with -1 would signal every process the user may signal. waitpid then
    // reaps the holder so no zombie stays.
    if (holder_ > 0) {
        kill(holder_, SIGKILL);
        waitpid(holder_, nullptr, 0);
    }
    if (here_ >= 0) close(here_);
    if (there_ >= 0) close(there_);
}

// Sockets already open stay in the network they were made in.
void NeighbourNetwork::EnterThere() {
    if (there_ >= 0) setns(there_, CLONE_NEWNET);
}

void NeighbourNetwork::BackHere() {
    if (here_ >= 0) setns(here_, CLONE_NEWNET);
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
    // Linux lets two SO_REUSEADDR sockets bind one port while neither listens, so listen is tried
    // too. The answer holds only for this moment.
    const bool free =
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 && listen(listener, 1) == 0;
    close(listener);
    return free;
}

}  // namespace testsupport
