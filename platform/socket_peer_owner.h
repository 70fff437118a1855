#pragma once
// Who is at the other end of a loopback connection. On one computer the
// kernel knows the account that opened each socket (its socket table, as
// `ss -e` shows it), so a listener meant for this user's own tools can turn
// away another account's connection before reading a byte of it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// One end of an IPv4 TCP connection: address in network order, host-order port.
struct TcpEnd {
    uint32_t address = 0;
    uint16_t port = 0;
    bool operator==(const TcpEnd&) const = default;
};

// The owner column of the row of a /proc/net/tcp table whose local end is
// `local` and whose remote end is `remote`; nullopt when no row matches.
std::optional<uint32_t> SocketOwnerInTable(std::string_view table, const TcpEnd& local, const TcpEnd& remote);

// The account owning the peer socket of a connection accepted on 127.0.0.1:
// the kernel's socket whose local end is our peer and whose remote end is
// us, asked of its socket diagnostics (or read from /proc/net/tcp where the
// kernel has none).
// nullopt when the kernel does not say (the peer already gone).
std::optional<uint32_t> LoopbackPeerOwner(int connected_descriptor);

// The account this process runs as.
uint32_t ThisAccount();

// True when the peer of an accepted loopback connection is this account. A
// peer whose owner the kernel does not give counts as another account. On
// refusal `why` takes a short sentence for the log (the peer's account, or
// that it is unknown).
bool PeerIsThisAccount(int connected_descriptor, std::string& why);
