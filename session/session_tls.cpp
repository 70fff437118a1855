/*
 * Builds the OpenSSL contexts for three cases: a client that checks the server's name or IP
 * address and its chain, a client that accepts one pinned certificate, and the session's own
 * server. SetExpectedIdentity holds the name rules, so CheckVerifiableHost can try a host by the
 * same rules CreateTlsClientContext applies. Refusals come back as text, except in the pinned
 * client, which learns of them only during the handshake and reports through its callback.
 */
#include "session/session_tls.h"

#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstdlib>

#include <asio/ssl/context.hpp>
#include <asio/ssl/verify_context.hpp>

#include "foundation/debug_log.h"
#include "session/session_certificate.h"

namespace SyncTls {
namespace {

// Sets the expected identity on the parameters; empty on success, else the refusal.
std::string SetExpectedIdentity(X509_VERIFY_PARAM* params, const std::string& host) {
    // Without a name OpenSSL would check the chain alone, and a trusted certificate for some other
    // host would pass.
    if (host.empty()) return "wss:// address without a host name: no name to verify the certificate against";
    if (params == nullptr) return "no TLS verification parameters";
    // A wildcard must stand for a whole label: a certificate name starting with "*." can match,
    // one starting with "w*." cannot.
    X509_VERIFY_PARAM_set_hostflags(params, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    if (IsIpLiteral(host)) {
        if (X509_VERIFY_PARAM_set1_ip_asc(params, host.c_str()) != 1)
            return "the peer IP address could not be set for certificate verification";
        return {};
    }
    if (X509_VERIFY_PARAM_set1_host(params, host.data(), host.size()) != 1)
        return "the peer host name could not be set for certificate verification";
    return {};
}

// Reports each failed check; never overrides OpenSSL's verdict.
int CheckSessionPeerIdentity(int preverified, X509_STORE_CTX* store) {
    if (preverified == 0) {
        const int code = X509_STORE_CTX_get_error(store);
        const char* text = X509_verify_cert_error_string(code);
        WriteErrorLog("[TLS ERROR] Certificate verification failed at depth " +
                      std::to_string(X509_STORE_CTX_get_error_depth(store)) + ": " + (text ? text : "unknown") +
                      " (code " + std::to_string(code) + ")");
    }
    return preverified;
}

void RequireModernTls(asio::ssl::context& context) {
    SSL_CTX_set_min_proto_version(context.native_handle(), TLS1_2_VERSION);
    context.set_options(asio::ssl::context::default_workarounds | asio::ssl::context::no_sslv2 |
                        asio::ssl::context::no_sslv3 | asio::ssl::context::no_tlsv1 | asio::ssl::context::no_tlsv1_1 |
                        asio::ssl::context::no_compression);
}

std::string LowerHex(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'F' ? c - 'A' + 'a' : c; });
    return text;
}

}  // namespace

std::string LinkFingerprint(std::string_view url) {
    const auto query = url.find('?');
    if (query == std::string_view::npos) return {};
    std::string_view rest = url.substr(query + 1);
    rest = rest.substr(0, rest.find('#'));
    while (!rest.empty()) {
        const auto end = rest.find('&');
        const std::string_view parameter = rest.substr(0, end);
        if (parameter.substr(0, 3) == "fp=") return std::string(parameter.substr(3));
        if (end == std::string_view::npos) break;
        rest.remove_prefix(end + 1);
    }
    return {};
}

std::string FingerprintMismatchText() {
    return "the host's certificate does not match this invitation (its fingerprint differs): the link may have been "
           "changed, or another computer answers at this address. Nothing was sent; ask the host for a new invitation";
}

std::shared_ptr<asio::ssl::context> CreatePinnedClientContext(const std::string& fingerprint,
                                                              std::function<void(const std::string&)> refused) {
    auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    RequireModernTls(*context);
    context->set_verify_mode(asio::ssl::verify_peer);
    // A pin, not a chain: the certificate is self-signed for this one session,
    // so the only question is whether it is the one the invitation names.
    context->set_verify_callback([pin = LowerHex(fingerprint), refused](bool, asio::ssl::verify_context& verify) {
        X509_STORE_CTX* store = verify.native_handle();
        // Depth 0 is the peer's own certificate, higher depths are its issuers. The pin says
        // nothing about issuers, so they are let through and the decision falls at depth 0.
        if (X509_STORE_CTX_get_error_depth(store) > 0) return true;
        const std::string seen = CertificateFingerprint(X509_STORE_CTX_get_current_cert(store));
        // OpenSSL's own verdict, the unnamed bool, is not consulted. The empty test keeps a
        // certificate that gave no fingerprint from matching an empty pin. The comparison is
        // exact, which is why the pin was put in lower case.
        if (!seen.empty() && seen == pin) return true;
        WriteErrorLog("[TLS ERROR] the session host's certificate fingerprint " + seen + " is not the invitation's " +
                      pin + "; connection refused");
        if (refused) refused(FingerprintMismatchText());
        return false;
    });
    return context;
}

std::shared_ptr<asio::ssl::context> CreateSessionServerContext(const std::string& certificate_pem,
                                                               const std::string& private_key_pem, std::string* error) {
    auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_server);
    RequireModernTls(*context);
    // A link ends with the WebSocket close handshake; waiting on top of it for
    // the guest's TLS close alert would keep a leaver's seat taken a while
    // longer, and a full room would turn the next guest away meanwhile.
    SSL_CTX_set_quiet_shutdown(context->native_handle(), 1);
    asio::error_code failed;
    context->use_certificate_chain(asio::buffer(certificate_pem), failed);
    // The key is loaded only once the chain was accepted, so `failed` still holds the first error
    // when it is reported.
    if (!failed) context->use_private_key(asio::buffer(private_key_pem), asio::ssl::context::pem, failed);
    if (!failed) return context;
    if (error != nullptr) *error = "the session's certificate was not accepted: " + failed.message();
    return nullptr;
}

bool IsIpLiteral(const std::string& host) {
    // c_str() ends at the first NUL, so an address followed by a NUL and more text would be parsed
    // as the address alone.
    if (host.find('\0') != std::string::npos) return false;
    ASN1_OCTET_STRING* parsed = a2i_IPADDRESS(host.c_str());
    if (parsed == nullptr) return false;
    ASN1_OCTET_STRING_free(parsed);
    return true;
}

// A trial on throwaway parameters. The client back end calls it before connecting, because its TLS
// handler later asks for the context with a null `error` and could not pass the reason on.
std::string CheckVerifiableHost(const std::string& host) {
    X509_VERIFY_PARAM* params = X509_VERIFY_PARAM_new();
    std::string refusal = SetExpectedIdentity(params, host);
    if (params != nullptr) X509_VERIFY_PARAM_free(params);
    return refusal;
}

std::shared_ptr<asio::ssl::context> CreateTlsClientContext(const std::string& host, std::string* error) {
    auto context = std::make_shared<asio::ssl::context>(asio::ssl::context::tls_client);
    SSL_CTX* native = context->native_handle();
    // The parameters still belong to the context and are not freed here; connections made from it
    // inherit the identity.
    const std::string refusal = SetExpectedIdentity(SSL_CTX_get0_param(native), host);
    if (!refusal.empty()) {
        WriteErrorLog("[TLS ERROR] " + refusal + "; connection refused");
        if (error != nullptr) *error = refusal;
        return nullptr;
    }
    // TLS 1.2 at least, and whatever newer the server offers.
    RequireModernTls(*context);
    SSL_CTX_set_verify(native, SSL_VERIFY_PEER, CheckSessionPeerIdentity);
    SSL_CTX_set_default_verify_paths(native);
    // This adds to the system's trust and does not replace it. If neither source loads a
    // certificate, nothing is trusted and verification fails.
    if (const char* extra = std::getenv("SSL_CERT_FILE"); extra != nullptr && *extra != '\0')
        SSL_CTX_load_verify_locations(native, extra, nullptr);
    return context;
}

}  // namespace SyncTls
