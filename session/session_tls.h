#pragma once
// The TLS client context of secure session links: TLS 1.2 or newer, the
// server's certificate always verified against the system's trust (and the
// file SSL_CERT_FILE names) and against the host or IP address of the
// session address. Nothing turns verification off.
#include <memory>
#include <string>

namespace asio::ssl {
class context;
}

namespace SyncTls {

// Checks that `host` can be verified at all; empty when it can, else why not.
std::string CheckVerifiableHost(const std::string& host);

// A new context for one connection; null with `error` filled on refusal.
std::shared_ptr<asio::ssl::context> CreateTlsClientContext(const std::string& host, std::string* error);

// True when the text is an IPv4 or IPv6 address literal.
bool IsIpLiteral(const std::string& host);

}  // namespace SyncTls
