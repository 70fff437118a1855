#include "tests/app/end_to_end/loopback_seat_link.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace testsupport {

namespace {

constexpr int kText = 1, kClose = 8, kPing = 9, kPong = 10;
constexpr auto kCloseWait = std::chrono::seconds(3);  // a server that never answers the close

}  // namespace

LoopbackSeatLink::~LoopbackSeatLink() {
    Close();
    if (thread_.joinable()) thread_.join();
    if (socket_ >= 0) ::close(socket_);
}

bool LoopbackSeatLink::Connect(const std::string& local_address, uint16_t port) {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (socket_ < 0 || ::inet_pton(AF_INET, local_address.c_str(), &local.sin_addr) != 1 ||
        ::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        Ended("could not bind " + local_address + ": " + std::strerror(errno));
        finished_ = true;
        return false;
    }
    // Reads wake now and then, so a close the server never answers ends the link.
    timeval wake{0, 250000};
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wake, sizeof wake);
    thread_ = std::thread([this, port] { Run(port); });
    return true;
}

void LoopbackSeatLink::Run(uint16_t port) {
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
        Ended(std::string("could not connect: ") + std::strerror(errno));
    } else if (Handshake()) {
        connected_ = true;
        int opcode = 0;
        std::string payload;
        while (ReadFrame(opcode, payload)) {
            if (opcode == kText) {
                std::lock_guard lock(mutex_);
                received_.push_back(payload);
            } else if (opcode == kPing) {
                SendFrame(kPong, payload);
            } else if (opcode == kClose) {
                if (!closing_) SendFrame(kClose, payload.substr(0, 2));
                Ended(payload.size() > 2 ? payload.substr(2) : "closed");
                break;
            }
        }
    }
    Ended("the link ended");
    ::shutdown(socket_, SHUT_RDWR);
    finished_ = true;
}

bool LoopbackSeatLink::Handshake() {
    const std::string request = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                                "Sec-WebSocket-Key: c2VhdC1zb2FrLWxpbmsxMg==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    if (::send(socket_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) {
        Ended("the handshake could not be sent");
        return false;
    }
    std::string head;
    char c = 0;
    while (head.size() < 8192 && head.find("\r\n\r\n") == std::string::npos) {
        if (!ReadExactly(&c, 1)) return false;
        head += c;
    }
    if (head.rfind("HTTP/1.1 101", 0) == 0) return true;
    Ended("refused: " + head.substr(0, head.find("\r\n")));
    return false;
}

bool LoopbackSeatLink::ReadExactly(char* out, std::size_t count) {
    const auto asked_to_close = std::chrono::steady_clock::now();
    while (count > 0) {
        const ssize_t got = ::recv(socket_, out, count, 0);
        if (got > 0) {
            out += got;
            count -= static_cast<std::size_t>(got);
            continue;
        }
        const bool waiting = got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR);
        if (!waiting || (closing_ && std::chrono::steady_clock::now() - asked_to_close > kCloseWait)) return false;
    }
    return true;
}

bool LoopbackSeatLink::ReadFrame(int& opcode, std::string& payload) {
    unsigned char head[2];
    if (!ReadExactly(reinterpret_cast<char*>(head), 2)) return false;
    opcode = head[0] & 0x0f;
    uint64_t length = head[1] & 0x7f;
    if (length >= 126) {
        unsigned char extended[8];
        const std::size_t bytes = length == 126 ? 2 : 8;
        if (!ReadExactly(reinterpret_cast<char*>(extended), bytes)) return false;
        length = 0;
        for (std::size_t i = 0; i < bytes; ++i) length = (length << 8) | extended[i];
    }
    if (length > (16u << 20)) return false;
    payload.assign(length, '\0');
    return length == 0 || ReadExactly(payload.data(), length);
}

bool LoopbackSeatLink::SendFrame(int opcode, const std::string& payload) {
    // A client masks every frame; a zero mask leaves the bytes as they are.
    std::string frame(1, static_cast<char>(0x80 | opcode));
    const uint64_t length = payload.size();
    if (length < 126) {
        frame += static_cast<char>(0x80 | length);
    } else {
        // The shortest form the length fits, as the server insists.
        const int bytes = length < 65536 ? 2 : 8;
        frame += static_cast<char>(0x80 | (bytes == 2 ? 126 : 127));
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) frame += static_cast<char>((length >> shift) & 0xff);
    }
    frame.append(4, '\0');
    frame += payload;
    std::lock_guard lock(write_mutex_);
    return ::send(socket_, frame.data(), frame.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(frame.size());
}

bool LoopbackSeatLink::Send(const std::string& text) { return connected_ && SendFrame(kText, text); }

std::vector<std::string> LoopbackSeatLink::TakeAllReceived() {
    std::lock_guard lock(mutex_);
    return std::exchange(received_, {});
}

std::string LoopbackSeatLink::CloseReason() const {
    std::lock_guard lock(mutex_);
    return close_reason_;
}

void LoopbackSeatLink::Close() {
    if (closing_.exchange(true)) return;
    if (connected_) SendFrame(kClose, std::string("\x03\xe9", 2));  // 1001, going away
}

void LoopbackSeatLink::Ended(const std::string& reason) {
    connected_ = false;
    std::lock_guard lock(mutex_);
    if (close_reason_.empty()) close_reason_ = reason;
}

}  // namespace testsupport
