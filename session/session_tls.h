#pragma once
// The TLS contexts of secure session links, TLS 1.2 or newer. A relay's
// certificate is always verified against the system's trust (and the file
// SSL_CERT_FILE names) and against the host or IP address of the session
// address. A hosted session's server shows a certificate made for that
// session, and its guests accept only the one whose fingerprint their
// invitation names. Nothing turns verification off.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace asio::ssl {
class context;
}

namespace SyncTls {

// Checks that `host` can be verified at all; empty when it can, else why not.
std::string CheckVerifiableHost(const std::string& host);

// A new context for one connection; null with `error` filled on refusal.
std::shared_ptr<asio::ssl::context> CreateTlsClientContext(const std::string& host, std::string* error);

// The hosted session's pin: the "fp" query parameter of a session address
// ("wss://host:9000/SESS-...?fp=<64 hex>"), as it is; empty when there is none.
std::string LinkFingerprint(std::string_view url);

// What a guest is told when the host's certificate is not the invitation's.
std::string FingerprintMismatchText();

// A new client context that accepts only a certificate whose SHA-256
// fingerprint is `fingerprint`; each refusal is handed to `refused`.
std::shared_ptr<asio::ssl::context> CreatePinnedClientContext(const std::string& fingerprint,
                                                              std::function<void(const std::string&)> refused);

// The session server's context: its certificate and key from memory, TLS 1.2
// or newer; null with `error` filled when they are not accepted.
std::shared_ptr<asio::ssl::context> CreateSessionServerContext(const std::string& certificate_pem,
                                                               const std::string& private_key_pem, std::string* error);

// True when the text is an IPv4 or IPv6 address literal.
bool IsIpLiteral(const std::string& host);

}  // namespace SyncTls
