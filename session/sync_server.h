#pragma once
// The hosting player's session server: a WebSocket server over TLS on port
// 9000 of the chosen local addresses, with a certificate made for each
// session (no plain ws:// client gets in). It refuses handshakes of web pages, admits
// connections within the seat and address limits, passes every received text
// through the room's gate and relays what it accepts to every other
// authenticated seat. One service thread ("qj-sync-server") runs it all.
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class SyncServer {
public:
    SyncServer();
    ~SyncServer();
    SyncServer(const SyncServer&) = delete;
    SyncServer& operator=(const SyncServer&) = delete;

    // Written before ListenLoop.
    std::string password;
    std::string host_token;
    std::string session_id;
    std::vector<std::string> listen_addresses;  // empty: "::"

    // Makes the session's certificate and listens on every usable address;
    // false (with nothing listening) when the certificate cannot be made, or
    // the first address, or any address for another reason than being absent
    // from this computer, cannot be bound.
    bool ListenLoop(uint16_t port);
    // Closes every connection with "session ended", stops listening, and
    // stops the service once they are gone (at most 500 ms later). Does not wait.
    void ShutdownEndpoint();
    // True once the service thread has ended after a shutdown (or never ran):
    // the object can be destroyed without waiting.
    bool Finished() const;
    // Hands the service thread to a detached joiner (leaving never waits).
    void DetachServiceThread();

    bool Running() const;
    std::vector<std::string> BoundAddresses() const;
    // The SHA-256 fingerprint (64 lower-case hex digits) of this session's
    // certificate, which the invitation carries; empty before ListenLoop.
    std::string CertificateFingerprint() const;
    int64_t DroppedByServer() const;
    int64_t RefusedHandshakes() const;
    std::map<std::string, uint64_t> RefusalCounts() const;
    std::map<std::string, uint64_t> RewrittenCounts() const;

    // A receiver whose unsent relayed texts pass this is closed (1008 "backlog").
    static constexpr std::size_t kMaxBufferedBytes = 16u << 20;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
