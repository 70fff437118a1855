#pragma once
// Which program listens on a TCP port of this computer, so that a player that
// cannot take its port can tell its user who holds it. The kernel's socket
// tables (/proc/net/tcp and tcp6) give the listening socket and its account;
// the process holding it is found among this account's processes, whose open
// files can be read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct PortListener {
    uint32_t account = 0;
    int32_t process_id = 0;  // 0 when no process of this account was found holding it
    std::string program;     // the file name of the program it runs
};

// The socket's inode and account of the row of a /proc/net/tcp or tcp6 table
// listening on `port`; nullopt when no row does.
struct ListeningSocket {
    uint64_t inode = 0;
    uint32_t account = 0;
};
std::optional<ListeningSocket> ListeningSocketInTable(std::string_view table, uint16_t port);

// Who listens on `port`; nullopt when the tables show no listener.
std::optional<PortListener> ListenerOfTcpPort(uint16_t port);
