#pragma once
// The companion's one relay call: a publisher token for the session's media
// room, asked for with the host's credentials. TLS is always verified (the
// system's roots, or SSL_CERT_FILE) including the host name; plain http only
// to this computer.
#include <atomic>
#include <cstdint>
#include <string>

#include "stream-companion/host_credentials.h"

struct StreamToken {
    std::string status, session_id, room, server_url, livekit_token, identity, role;
    int64_t expires_in = 0;
};

struct RelayCallError {
    std::string text;
    int status = 0;  // the HTTP status of a refusal; 0 for every other failure
    bool Retryable() const { return status == 0 || status == 429 || status >= 500; }
};

// "" when the scheme may be used for the host, else the reason.
std::string RequireSecureScheme(const std::string& scheme, const std::string& host, const std::string& secure,
                                const std::string& insecure);

class RelayClient {
public:
    // Checks the address and the session id; false with the reason.
    static bool Make(const std::string& relay_url, const std::string& session, const HostCredentials& credentials,
                     RelayClient& out, std::string& error);
    bool PublisherToken(StreamToken& token, RelayCallError& error) const;
    // Up to `attempts` tries, waiting `first_delay_ms` and doubling (at most
    // 10 s) between them; refusals below 500 other than 429 end at once.
    bool PublisherTokenRetry(int attempts, int64_t first_delay_ms, const std::atomic<bool>& stop, StreamToken& token,
                             RelayCallError& error) const;
    std::string Base() const { return scheme_ + "://" + authority_ + path_; }

private:
    std::string scheme_, authority_, host_, path_, session_;
    int port_ = 0;
    HostCredentials credentials_;
};
