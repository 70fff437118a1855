/*
 * Asks a relay over HTTP for the token that lets this host publish into a session's media room.
 * Make checks the address and session id and fills the client, PublisherToken performs one POST
 * and validates the reply, and PublisherTokenRetry repeats it with growing pauses. The same URL
 * splitter and scheme rule are applied to the relay's address and to the media server address the
 * relay returns. Failures travel in RelayCallError, whose status decides whether another try is
 * made.
 */
#include "stream-companion/relay_client.h"

#include <httplib.h>
#include <openssl/x509.h>

#include <arpa/inet.h>

#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

#include "foundation/text.h"
#include "foundation/url_helpers.h"

namespace {

// The authority is kept as written, with user and port, while host has neither and loses the
// brackets of an IPv6 literal. A port of 0 means that none was given.
struct ParsedUrl {
    std::string scheme, authority, host, path;
    int port = 0;
    bool user = false, query = false;
};

// Cuts the text at the first "://", then at the first slash, question mark or hash. An authority
// of "[::1]:8080" gives host "::1" and port 8080; "me@relay:90" gives host "relay", port 90 and
// sets user. On false, out may be partly filled.
bool ParseUrl(const std::string& url, ParsedUrl& out) {
    const size_t scheme_end = url.find("://");
    if (scheme_end == std::string::npos || scheme_end == 0) return false;
    out.scheme = LowercaseAscii(url.substr(0, scheme_end));
    const size_t start = scheme_end + 3;
    const size_t end = url.find_first_of("/?#", start);
    out.authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (end != std::string::npos) {
        const size_t query = url.find_first_of("?#", end);
        out.path = url.substr(end, query == std::string::npos ? std::string::npos : query - end);
        out.query = query != std::string::npos;
    }
    out.user = out.authority.find('@') != std::string::npos;
    std::string hostport = out.user ? out.authority.substr(out.authority.rfind('@') + 1) : out.authority;
    std::string port_text;
    if (!hostport.empty() && hostport[0] == '[') {
        const size_t close = hostport.find(']');
        if (close == std::string::npos) return false;
        out.host = hostport.substr(1, close - 1);
        if (close + 1 < hostport.size() && hostport[close + 1] == ':') port_text = hostport.substr(close + 2);
    } else {
        const size_t colon = hostport.rfind(':');
        out.host = hostport.substr(0, colon);
        if (colon != std::string::npos) port_text = hostport.substr(colon + 1);
    }
    if (out.host.empty()) return false;
    if (!port_text.empty()) {
        // Digits only and at most five of them, so std::stoi below can neither fail to parse nor
        // overflow.
        if (port_text.find_first_not_of("0123456789") != std::string::npos || port_text.size() > 5) return false;
        out.port = std::stoi(port_text);
    }
    return true;
}

// The standard reason phrases of the statuses a relay may answer with.
std::string ReasonPhrase(int status) {
    static const std::pair<int, const char*> kPhrases[] = {
        {201, "Created"},
        {204, "No Content"},
        {301, "Moved Permanently"},
        {302, "Found"},
        {303, "See Other"},
        {307, "Temporary Redirect"},
        {308, "Permanent Redirect"},
        {400, "Bad Request"},
        {401, "Unauthorized"},
        {402, "Payment Required"},
        {403, "Forbidden"},
        {404, "Not Found"},
        {405, "Method Not Allowed"},
        {409, "Conflict"},
        {410, "Gone"},
        {413, "Request Entity Too Large"},
        {429, "Too Many Requests"},
        {500, "Internal Server Error"},
        {501, "Not Implemented"},
        {502, "Bad Gateway"},
        {503, "Service Unavailable"},
        {504, "Gateway Timeout"},
    };
    for (const auto& [code, phrase] : kPhrases)
        if (code == status) return phrase;
    return "";
}

}  // namespace

// The secure and insecure names must be passed in lower case, since only the given scheme is
// folded before the comparison. The message quotes the scheme as it was written.
std::string RequireSecureScheme(const std::string& scheme, const std::string& host, const std::string& secure,
                                const std::string& insecure) {
    const std::string s = LowercaseAscii(scheme);
    if (s == secure) return "";
    if (s == insecure) {
        if (IsLoopbackHost(host)) return "";
        return insecure + ":// to " + host + ": only " + secure + ":// is allowed off this machine";
    }
    return "scheme \"" + scheme + "\" (expected " + secure + ")";
}

bool RelayClient::Make(const std::string& relay_url, const std::string& session, const HostCredentials& credentials,
                       RelayClient& out, std::string& error) {
    // Trailing slashes go first, because PublisherToken appends a path that begins with one:
    // "/base/" is kept as "/base".
    std::string url = relay_url;
    while (!url.empty() && url.back() == '/') url.pop_back();
    ParsedUrl parsed;
    if (!ParseUrl(url, parsed)) {
        error = "relay URL \"" + url + "\": expected https://host[:port]";
        return false;
    }
    if (std::string why = RequireSecureScheme(parsed.scheme, parsed.host, "https", "http"); !why.empty()) {
        error = "relay URL: " + why;
        return false;
    }
    if (parsed.user || parsed.query) {
        error = "relay URL: no user, query or fragment allowed";
        return false;
    }
    // The id is placed into the request path unescaped, so its characters are limited to ones that
    // need no escaping. std::isalnum depends on the locale, hence the second pass that keeps the
    // id within ASCII.
    if (session.empty() || session.size() > 64 ||
        !std::all_of(session.begin(), session.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; }) ||
        !std::all_of(session.begin(), session.end(), [](unsigned char c) { return c < 128; })) {
        error = "session id \"" + session + "\": expected letters, digits, '-' or '_'";
        return false;
    }
    // Nothing is written to out before this point, so a refused address leaves the caller's client
    // as it was.
    out.scheme_ = parsed.scheme;
    out.authority_ = parsed.authority;
    out.host_ = parsed.host;
    out.port_ = parsed.port ? parsed.port : (parsed.scheme == "https" ? 443 : 80);
    out.path_ = parsed.path;
    out.session_ = session;
    out.credentials_ = credentials;
    return true;
}

// Makes one attempt with a fresh connection and blocks for its duration. The token is filled
// before its last checks run, so its content counts only when true is returned. Every failure
// other than an HTTP refusal carries status 0, which Retryable() accepts.
bool RelayClient::PublisherToken(StreamToken& token, RelayCallError& error) const {
    std::unique_ptr<httplib::ClientImpl> client;
    if (scheme_ == "https") {
        auto tls = std::make_unique<httplib::SSLClient>(host_, port_);
        // The system's roots (SSL_CERT_FILE when set); chain and host name are
        // both checked, and nothing turns that off.
        tls->enable_server_certificate_verification(true);
        // The client takes over the store and frees it, so there is no matching X509_STORE_free
        // here.
        X509_STORE* store = X509_STORE_new();
        X509_STORE_set_default_paths(store);
        tls->set_ca_cert_store(store);
        client = std::move(tls);
    } else {
        client = std::make_unique<httplib::ClientImpl>(host_, port_);
    }
    client->set_connection_timeout(10);
    client->set_read_timeout(10);
    client->set_write_timeout(10);
    // A redirect is not followed, so the credentials in the headers go to no other address. It
    // arrives as a status other than 200 and is reported as a refusal; a 302, for instance, is not
    // retried.
    client->set_follow_location(false);
    const httplib::Headers headers = {{"Authorization", "Bearer " + std::string(credentials_.host_jwt)},
                                      {"X-Host-Token", std::string(credentials_.host_token)}};
    const auto result = client->Post(path_ + "/api/v1/sessions/" + session_ + "/stream-token", headers,
                                     R"({"role":"publisher"})", "application/json");
    if (!result) {
        error = {"stream-token request: " + (result.error() == httplib::Error::SSLServerVerification
                                                 ? std::string("the relay's certificate was not trusted")
                                                 : httplib::to_string(result.error())),
                 0};
        return false;
    }
    // Bounds what is parsed and quoted. A longer JSON reply is cut in the middle, no longer
    // parses, and ends as "not JSON" below.
    const std::string body = result->body.substr(0, 65536);
    if (result->status != 200) {
        // The parser is told not to throw: broken JSON yields a value that is no object, and the
        // message falls back to the status's reason phrase.
        const auto reply = nlohmann::json::parse(body, nullptr, false);
        std::string message = reply.is_object() && reply.contains("error") && reply["error"].is_string()
                                  ? reply["error"].get<std::string>()
                                  : "";
        if (message.empty()) message = ReasonPhrase(result->status);
        error = {"relay refused the stream token: HTTP " + std::to_string(result->status) + ": " + message,
                 result->status};
        return false;
    }
    const auto reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object()) {
        error = {"stream-token response is not JSON", 0};
        return false;
    }
    // A field that is absent or not a string reads as empty, so the checks below need to test for
    // empty text only.
    auto text = [&](const char* key) {
        return reply.contains(key) && reply[key].is_string() ? reply[key].get<std::string>() : std::string();
    };
    token = StreamToken{text("status"),
                        text("session_id"),
                        text("room"),
                        text("server_url"),
                        text("livekit_token"),
                        text("identity"),
                        text("role"),
                        reply.contains("expires_in") && reply["expires_in"].is_number_integer()
                            ? reply["expires_in"].get<int64_t>()
                            : 0};
    if (token.livekit_token.empty() || token.server_url.empty()) {
        error = {"stream-token response without livekit_token or server_url", 0};
        return false;
    }
    if (token.role != "publisher") {
        error = {"relay issued a \"" + token.role + "\" token, publisher asked", 0};
        return false;
    }
    ParsedUrl server;
    if (!ParseUrl(token.server_url, server)) {
        error = {"server_url \"" + token.server_url + "\" is not a URL", 0};
        return false;
    }
    // The server may be named by a WebSocket or an HTTP scheme, and either pair follows the same
    // loopback rule. The address is refused only when both tests fail, and the reason given is the
    // WebSocket one.
    const std::string ws = RequireSecureScheme(server.scheme, server.host, "wss", "ws");
    if (!ws.empty() && !RequireSecureScheme(server.scheme, server.host, "https", "http").empty()) {
        error = {"server_url: " + ws, 0};
        return false;
    }
    return true;
}

// With 4 attempts and a first delay of 4000 ms the pauses are 4, 8 and 10 s. The first delay
// itself is not capped, and one request is made even when attempts is 0. After a failure, error
// holds the last attempt's reason.
bool RelayClient::PublisherTokenRetry(int attempts, int64_t first_delay_ms, const std::atomic<bool>& stop,
                                      StreamToken& token, RelayCallError& error) const {
    int64_t delay = first_delay_ms;
    for (int attempt = 1;; ++attempt) {
        if (PublisherToken(token, error)) return true;
        if (!error.Retryable() || attempt >= attempts) return false;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(delay);
        // The pause is slept in 20 ms slices so that stop is noticed quickly. A request already
        // under way is not interrupted by it.
        while (std::chrono::steady_clock::now() < until) {
            if (stop) {
                error = {"context canceled", 0};
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        delay = std::min<int64_t>(delay * 2, 10000);
    }
}
