/*
 * A background thread runs a WebSocket client over TLS while the owning thread sends, polls and
 * closes. Connect binds the socket and starts Run, which goes through TCP connect, TLS and the
 * HTTP upgrade, then reads frames until the link ends. Texts and the close reason pass between the
 * threads under mutex_, the state flags are atomics, and once the link is up tls_mutex_ guards the
 * OpenSSL calls of both sides. Each object is meant for one Connect, and its destructor waits for
 * the thread.
 */
#include "tests/app/end_to_end/loopback_seat_link.h"
#include "tests/support/machine_load.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <poll.h>
#include <sys/time.h>
#include <unistd.h>

#include <openssl/ssl.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "session/session_certificate.h"

namespace testsupport {

namespace {

constexpr int kText = 1, kClose = 8, kPing = 9, kPong = 10;
constexpr auto kCloseWait = std::chrono::seconds(3);  // a server that never answers the close

}  // namespace

LoopbackSeatLink::~LoopbackSeatLink() {
    Close();
    // The thread uses tls_ and socket_ until Run returns, so the join must come before they are
    // released. After a failed bind there is no thread to join.
    if (thread_.joinable()) thread_.join();
    if (tls_ != nullptr) SSL_free(tls_);
    if (tls_context_ != nullptr) SSL_CTX_free(tls_context_);
    // SSL_set_fd does not hand over the descriptor, so freeing tls_ leaves it open.
    if (socket_ >= 0) ::close(socket_);
}

bool LoopbackSeatLink::Connect(const std::string& local_address, uint16_t port, const std::string& fingerprint) {
    fingerprint_ = fingerprint;
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The port stays zero, so the system picks a free one and only the source address is fixed.
    sockaddr_in local{};
    local.sin_family = AF_INET;
    if (socket_ < 0 || ::inet_pton(AF_INET, local_address.c_str(), &local.sin_addr) != 1 ||
        ::bind(socket_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        Ended("could not bind " + local_address + ": " + std::strerror(errno));
        // No thread will run to set this, and a caller waiting on Finished() would wait for ever.
        finished_ = true;
        return false;
    }
    // Reads wake now and then, so a close the server never answers ends the link.
    timeval wake{0, 250000};
    ::setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, &wake, sizeof wake);
    // Started last, because Run reads socket_ and fingerprint_ without a lock.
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
    } else if (SecureHandshake() && Handshake()) {
        connected_ = true;
        int opcode = 0;
        std::string payload;
        // Frames of other opcodes are still read whole, which keeps the next header aligned, and
        // then dropped.
        while (ReadFrame(opcode, payload)) {
            if (opcode == kText) {
                std::lock_guard lock(mutex_);
                received_.push_back(payload);
            } else if (opcode == kPing) {
                SendFrame(kPong, payload);
            } else if (opcode == kClose) {
                // With closing_ set this frame answers our own close and needs no reply; otherwise
                // the server's two-byte status code is echoed.
                if (!closing_) SendFrame(kClose, payload.substr(0, 2));
                // The reason text follows the status code: a payload of 03 e9 "full" gives "full",
                // and a bare code gives "closed".
                Ended(payload.size() > 2 ? payload.substr(2) : "closed");
                break;
            }
        }
    }
    // Ended keeps the first reason, so this one shows only when nothing more exact was recorded.
    Ended("the link ended");
    ::shutdown(socket_, SHUT_RDWR);
    // Set after the reason is stored, so whoever sees Finished() can already read CloseReason().
    finished_ = true;
}

// TLS first; the certificate counts only when it is the invitation's.
bool LoopbackSeatLink::SecureHandshake() {
    tls_context_ = SSL_CTX_new(TLS_client_method());
    tls_ = tls_context_ != nullptr ? SSL_new(tls_context_) : nullptr;
    if (tls_ == nullptr || SSL_set_fd(tls_, socket_) != 1) {
        Ended("no TLS connection could be made");
        return false;
    }
    // The receive timeout set in Connect makes a silent server surface as SSL_ERROR_WANT_READ,
    // which lets the loop check this deadline.
    const auto give_up = testsupport::DeadlineAfter(std::chrono::seconds(20));
    int result = 0;
    while ((result = SSL_connect(tls_)) != 1) {
        const int why = SSL_get_error(tls_, result);
        if ((why != SSL_ERROR_WANT_READ && why != SSL_ERROR_WANT_WRITE) || std::chrono::steady_clock::now() > give_up) {
            Ended("the TLS handshake failed");
            return false;
        }
    }
    // This call returns a reference of our own, hence the X509_free once the fingerprint is taken.
    X509* certificate = SSL_get1_peer_certificate(tls_);
    const std::string seen = CertificateFingerprint(certificate);
    X509_free(certificate);
    if (seen == fingerprint_) return true;
    Ended("the host's certificate is not the invitation's");
    return false;
}

int LoopbackSeatLink::ReadSome(char* out, std::size_t count) {
    {
        std::lock_guard lock(tls_mutex_);
        // Bytes OpenSSL has already taken off the socket are invisible to poll, so they are asked
        // for first.
        if (SSL_has_pending(tls_) == 1) return SSL_read(tls_, out, static_cast<int>(count));
    }
    // Waits outside the lock, so a send is never held up by a read.
    pollfd wait{socket_, POLLIN, 0};
    if (::poll(&wait, 1, 50) <= 0) return 0;
    std::lock_guard lock(tls_mutex_);
    const int got = SSL_read(tls_, out, static_cast<int>(count));
    if (got > 0) return got;
    const int why = SSL_get_error(tls_, got);
    // A readable socket may hold only part of a TLS record, or one without application data; that
    // counts as nothing yet, not as the end.
    return why == SSL_ERROR_WANT_READ || why == SSL_ERROR_WANT_WRITE ? 0 : -1;
}

bool LoopbackSeatLink::Handshake() {
    const std::string request =
        "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Key: c2VhdC1zb2FrLWxpbmsxMg==\r\nSec-WebSocket-Version: 13\r\n\r\n";
    {
        std::lock_guard lock(tls_mutex_);
        if (SSL_write(tls_, request.data(), static_cast<int>(request.size())) != static_cast<int>(request.size())) {
            Ended("the handshake could not be sent");
            return false;
        }
    }
    std::string head;
    char c = 0;
    // Read byte by byte, so that a frame sent right behind the response is left for ReadFrame. The
    // size limit stops a header that never ends.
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
        const int got = ReadSome(out, count);
        if (got > 0) {
            out += got;
            count -= static_cast<std::size_t>(got);
            continue;
        }
        if (got < 0 || (closing_ && std::chrono::steady_clock::now() - asked_to_close > kCloseWait)) return false;
    }
    return true;
}

bool LoopbackSeatLink::ReadFrame(int& opcode, std::string& payload) {
    unsigned char head[2];
    if (!ReadExactly(reinterpret_cast<char*>(head), 2)) return false;
    opcode = head[0] & 0x0f;
    // Values up to 125 are the length itself; 126 means two more length bytes follow and 127 means
    // eight, high byte first. Bytes 01 2c after 126 give 1 * 256 + 44 = 300.
    uint64_t length = head[1] & 0x7f;
    if (length >= 126) {
        unsigned char extended[8];
        const std::size_t bytes = length == 126 ? 2 : 8;
        if (!ReadExactly(reinterpret_cast<char*>(extended), bytes)) return false;
        length = 0;
        for (std::size_t i = 0; i < bytes; ++i) length = (length << 8) | extended[i];
    }
    // Checked before the buffer is allocated, since the length comes from the other end; exactly
    // 16 MiB still passes.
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
        // High byte first: a length of 300 takes two bytes, 01 at shift 8 and 2c at shift 0.
        for (int shift = 8 * (bytes - 1); shift >= 0; shift -= 8) frame += static_cast<char>((length >> shift) & 0xff);
    }
    frame.append(4, '\0');
    frame += payload;
    // The thread's pongs and the caller's texts can be sent at the same time; the lock keeps each
    // frame in one piece.
    std::lock_guard lock(tls_mutex_);
    if (tls_ == nullptr) return false;
    return SSL_write(tls_, frame.data(), static_cast<int>(frame.size())) == static_cast<int>(frame.size());
}

// connected_ turns true only after the upgrade, so no text can go out ahead of it.
bool LoopbackSeatLink::Send(const std::string& text) { return connected_ && SendFrame(kText, text); }

std::vector<std::string> LoopbackSeatLink::TakeAllReceived() {
    std::lock_guard lock(mutex_);
    // The swap empties the list under the lock, so each text is handed out once.
    return std::exchange(received_, {});
}

std::string LoopbackSeatLink::CloseReason() const {
    std::lock_guard lock(mutex_);
    return close_reason_;
}

void LoopbackSeatLink::Close() {
    // Only the first call sends a close, so the destructor may follow an explicit Close(). The
    // flag is set before sending, so Run takes the server's close as the answer.
    if (closing_.exchange(true)) return;
    if (connected_) SendFrame(kClose, std::string("\x03\xe9", 2));  // 1001, going away
}

void LoopbackSeatLink::Ended(const std::string& reason) {
    connected_ = false;
    std::lock_guard lock(mutex_);
    if (close_reason_.empty()) close_reason_ = reason;
}

}  // namespace testsupport
