#pragma once
// A visit to a loopback port by another account of this computer: a child
// process becomes the account "nobody", connects, writes a line and reads
// until the listener closes the connection or its patience runs out. Only a
// test running as root can become another account.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>

namespace testsupport {

struct OtherAccountVisit {
    bool closed_by_listener = false;  // false: still open when the patience ran out
    std::string heard;
};

// The uid of "nobody" when this process may become it; nullopt otherwise.
inline std::optional<uid_t> OtherAccount() {
    const passwd* nobody = ::getpwnam("nobody");
    if (::geteuid() != 0 || nobody == nullptr || nobody->pw_uid == 0) return std::nullopt;
    return nobody->pw_uid;
}

// nullopt when the child could not become the account or reach the port.
inline std::optional<OtherAccountVisit> VisitAsOtherAccount(uint16_t port, const std::string& line, int patience_ms) {
    const std::optional<uid_t> account = OtherAccount();
    int report[2];
    if (!account || ::pipe(report) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        char status = 'X';
        int fd = -1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::setgid(*account) == 0 && ::setuid(*account) == 0 && (fd = ::socket(AF_INET, SOCK_STREAM, 0)) >= 0 &&
            ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) {
            status = 'T';
            char buffer[4096];
            std::string heard;
            pollfd ready{fd, POLLIN, 0};
            while (::poll(&ready, 1, patience_ms) > 0) {
                const ssize_t count = ::read(fd, buffer, sizeof buffer);
                if (count <= 0) {
                    status = 'C';
                    break;
                }
                heard.append(buffer, static_cast<std::size_t>(count));
            }
            (void)!::write(report[1], &status, 1);
            (void)!::write(report[1], heard.data(), heard.size());
            ::_exit(0);
        }
        (void)!::write(report[1], &status, 1);
        ::_exit(1);
    }
    ::close(report[1]);
    std::string said;
    char buffer[4096];
    for (ssize_t count; (count = ::read(report[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(count));
    ::close(report[0]);
    if (child > 0) ::waitpid(child, nullptr, 0);
    if (said.empty() || said[0] == 'X') return std::nullopt;
    return OtherAccountVisit{said[0] == 'C', said.substr(1)};
}

}  // namespace testsupport
