#pragma once
// One guest's WebSocket link to a session on this computer, from a loopback
// address of its own (127.0.0.2 and on, which Linux routes on lo with no
// setup): the session server counts connections per address, so seats that
// share 127.0.0.1 would stand in each other's way. The player's session
// client cannot choose its source address, so the link is a wss:// client of
// its own that checks the host's certificate against the invitation's
// fingerprint: text frames out, text and close frames in.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ssl_st;
struct ssl_ctx_st;

namespace testsupport {

class LoopbackSeatLink {
public:
    LoopbackSeatLink() = default;
    ~LoopbackSeatLink();
    LoopbackSeatLink(const LoopbackSeatLink&) = delete;
    LoopbackSeatLink& operator=(const LoopbackSeatLink&) = delete;

    // Starts connecting from `local_address` to 127.0.0.1:`port`, accepting
    // only the certificate of `fingerprint`; false with CloseReason when the
    // socket could not be made.
    bool Connect(const std::string& local_address, uint16_t port, const std::string& fingerprint);
    bool Send(const std::string& text);
    std::vector<std::string> TakeAllReceived();
    bool IsConnected() const { return connected_; }
    // The server's close reason ("per_ip", "full", ...), or the network's error.
    std::string CloseReason() const;
    // Sends the close and stops reading; the thread ends by itself.
    void Close();
    bool Finished() const { return finished_; }

private:
    void Run(uint16_t port);
    bool SecureHandshake();
    bool Handshake();
    // Bytes read (> 0), 0 when nothing came for a while, -1 when the link ended.
    int ReadSome(char* out, std::size_t count);
    bool ReadFrame(int& opcode, std::string& payload);
    bool ReadExactly(char* out, std::size_t count);
    bool SendFrame(int opcode, const std::string& payload);
    void Ended(const std::string& reason);

    int socket_ = -1;
    std::string fingerprint_;
    ssl_ctx_st* tls_context_ = nullptr;
    ssl_st* tls_ = nullptr;
    std::mutex tls_mutex_;  // OpenSSL does not let one connection read and write at once
    std::thread thread_;
    std::atomic<bool> connected_{false};
    std::atomic<bool> finished_{false};
    std::atomic<bool> closing_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> received_;
    std::string close_reason_;
};

}  // namespace testsupport
