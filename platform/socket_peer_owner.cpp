/*
 * Finds the account behind the other end of a loopback TCP connection and compares it with this
 * process's effective user. The connection's two ends are read from the descriptor and swapped,
 * because the row wanted is the peer's own socket. Socket diagnostics over netlink are asked
 * first, and /proc/net/tcp is read only when they give no usable answer. An owner that cannot be
 * found ends in refusal.
 */
#include "platform/socket_peer_owner.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

namespace {

// "0100007F:1F90": the address as the kernel prints the 32-bit word it
// holds in network order, then the port in hexadecimal.
std::optional<TcpEnd> ParseTableEnd(std::string_view text) {
    const auto colon = text.find(':');
    // Eight address digits, a colon and four port digits make 13 characters; the longer IPv6 form
    // fails here.
    if (colon != 8 || text.size() != 13) return std::nullopt;
    uint32_t address = 0;
    uint32_t port = 0;
    const char* begin = text.data();
    // Comparing the end pointer rejects text with a non-hex character. On a little-endian machine
    // "0100007F" becomes 0x0100007F, whose bytes in memory are 127, 0, 0, 1; "1F90" is port 8080.
    if (std::from_chars(begin, begin + 8, address, 16).ptr != begin + 8) return std::nullopt;
    if (std::from_chars(begin + 9, begin + 13, port, 16).ptr != begin + 13) return std::nullopt;
    // The printed word is the stored one read as a native integer.
    return TcpEnd{address, static_cast<uint16_t>(port)};
}

std::optional<TcpEnd> SocketEndOf(int descriptor, bool peer) {
    sockaddr_in address{};
    socklen_t length = sizeof address;
    const int read = peer ? ::getpeername(descriptor, reinterpret_cast<sockaddr*>(&address), &length)
                          : ::getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length);
    // An IPv6 socket is turned down, even one carrying an IPv4-mapped address.
    if (read != 0 || address.sin_family != AF_INET) return std::nullopt;
    return TcpEnd{address.sin_addr.s_addr, ntohs(address.sin_port)};
}

// The two failures are kept apart because NoSuchSocket is the kernel's definite answer and ends
// the lookup, while Unavailable leads on to the table.
enum class DiagAnswer { Owner, NoSuchSocket, Unavailable };

// Asks the kernel's socket diagnostics for the one TCP socket whose local end
// is `local` and remote end `remote`: an exact lookup, however many sockets
// the computer holds.
DiagAnswer AskSocketDiagnostics(const TcpEnd& local, const TcpEnd& remote, uint32_t& owner) {
    const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
    if (fd < 0) return DiagAnswer::Unavailable;
    // Bounds the recv below to one second, so a missing reply ends as Unavailable instead of a
    // hang.
    const timeval patience{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    struct {
        nlmsghdr header;
        inet_diag_req_v2 request;
    } message{};
    message.header.nlmsg_len = sizeof message;
    message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
    message.header.nlmsg_flags = NLM_F_REQUEST;
    message.request.sdiag_family = AF_INET;
    message.request.sdiag_protocol = IPPROTO_TCP;
    // Sets every state bit, so the lookup is not narrowed to established connections.
    message.request.idiag_states = ~0u;
    // TcpEnd keeps ports in host order and addresses in network order, so only the ports are
    // converted.
    message.request.id.idiag_sport = htons(local.port);
    message.request.id.idiag_dport = htons(remote.port);
    message.request.id.idiag_src[0] = local.address;
    message.request.id.idiag_dst[0] = remote.address;
    // The caller has no kernel cookie for the socket, so the match rests on addresses and ports
    // alone.
    message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
    message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
    sockaddr_nl kernel{};
    kernel.nl_family = AF_NETLINK;
    DiagAnswer answer = DiagAnswer::Unavailable;
    alignas(nlmsghdr) char buffer[8192];
    if (::sendto(fd, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
        static_cast<ssize_t>(sizeof message)) {
        const ssize_t length = ::recv(fd, buffer, sizeof buffer, 0);
        const auto* reply = reinterpret_cast<const nlmsghdr*>(buffer);
        if (length > 0 && NLMSG_OK(reply, static_cast<uint32_t>(length))) {
            // The length is checked before the payload is read, and `owner` is written only on
            // this path. Errors other than ENOENT leave the answer at Unavailable.
            if (reply->nlmsg_type == SOCK_DIAG_BY_FAMILY && reply->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
                owner = static_cast<const inet_diag_msg*>(NLMSG_DATA(reply))->idiag_uid;
                answer = DiagAnswer::Owner;
            } else if (reply->nlmsg_type == NLMSG_ERROR && reply->nlmsg_len >= NLMSG_LENGTH(sizeof(nlmsgerr)) &&
                       static_cast<const nlmsgerr*>(NLMSG_DATA(reply))->error == -ENOENT) {
                answer = DiagAnswer::NoSuchSocket;
            }
        }
    }
    ::close(fd);
    return answer;
}

}  // namespace

std::optional<uint32_t> SocketOwnerInTable(std::string_view table, const TcpEnd& local, const TcpEnd& remote) {
    std::istringstream lines{std::string(table)};
    std::string line;
    std::getline(lines, line);  // the heading
    while (std::getline(lines, line)) {
        // sl local_address rem_address st tx:rx tr:when retrnsmt uid ...
        std::istringstream fields(line);
        std::vector<std::string> words{std::istream_iterator<std::string>(fields), {}};
        // The uid is the eighth word, index 7, so a shorter row cannot be used.
        if (words.size() < 8) continue;
        const std::optional<TcpEnd> row_local = ParseTableEnd(words[1]);
        const std::optional<TcpEnd> row_remote = ParseTableEnd(words[2]);
        if (!row_local || !row_remote || !(*row_local == local) || !(*row_remote == remote)) continue;
        uint32_t owner = 0;
        // The uid is decimal, unlike the addresses. If the matching row's uid does not parse, the
        // search ends without an owner.
        const std::string& uid = words[7];
        if (std::from_chars(uid.data(), uid.data() + uid.size(), owner).ptr != uid.data() + uid.size())
            return std::nullopt;
        return owner;
    }
    return std::nullopt;
}

std::optional<uint32_t> LoopbackPeerOwner(int connected_descriptor) {
    const std::optional<TcpEnd> ours = SocketEndOf(connected_descriptor, false);
    const std::optional<TcpEnd> theirs = SocketEndOf(connected_descriptor, true);
    if (!ours || !theirs) return std::nullopt;
    uint32_t owner = 0;
    switch (AskSocketDiagnostics(*theirs, *ours, owner)) {
        case DiagAnswer::Owner: return owner;
        case DiagAnswer::NoSuchSocket: return std::nullopt;
        case DiagAnswer::Unavailable: break;  // a kernel without socket diagnostics: its table, read whole
    }
    // If the table cannot be opened, the text is empty and the result is nullopt.
    std::ifstream file("/proc/net/tcp");
    const std::string table((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return SocketOwnerInTable(table, *theirs, *ours);
}

// The effective user, which is also the one a new socket is normally recorded under.
uint32_t ThisAccount() { return static_cast<uint32_t>(::geteuid()); }

bool PeerIsThisAccount(int connected_descriptor, std::string& why) {
    const std::optional<uint32_t> owner = LoopbackPeerOwner(connected_descriptor);
    // `why` is left untouched on success. Account 0 gets no exception: a peer run by root is
    // refused unless this process is root too.
    if (owner && *owner == ThisAccount()) return true;
    why = owner ? "its socket belongs to account " + std::to_string(*owner)
                : "the kernel does not say which account its socket belongs to";
    return false;
}
