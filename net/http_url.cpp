/*
 * Splits http and https addresses, and proxy settings, into their parts by plain text search, with
 * no name lookup. ParseHttpUrl and ParseProxyAddress each cut out the authority and hand it to
 * SplitHostPort, which holds the port rules and the lower-casing of hosts. A failed parse returns
 * with ok still false while other fields may already be filled, so callers must read ok first.
 */
#include "net/http_url.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace {

std::string Lowered(std::string_view text) {
    std::string out(text);
    // std::tolower is undefined for negative values, so each byte goes in as unsigned char.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Reads "host[:port]" or "[v6][:port]"; false when the port is not 1..65535.
bool SplitHostPort(std::string_view authority, int32_t default_port, std::string& host, int32_t& port) {
    std::string_view port_text;
    bool has_port = false;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        host = std::string(authority.substr(1, close - 1));
        std::string_view rest = authority.substr(close + 1);
        if (!rest.empty()) {
            if (rest.front() != ':') return false;
            port_text = rest.substr(1);
            has_port = true;
        }
    } else {
        // Without a colon the npos takes the whole text as host; "example.com:" has an empty port
        // text and fails below.
        const std::size_t colon = authority.rfind(':');
        host = std::string(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port_text = authority.substr(colon + 1);
            has_port = true;
        }
    }
    port = default_port;
    if (has_port) {
        int value = 0;
        const auto [end, error] = std::from_chars(port_text.data(), port_text.data() + port_text.size(), value);
        // The number must use up the whole text: "80x" stops early and fails here, while "70000"
        // parses and falls to the range check below.
        if (error != std::errc() || end != port_text.data() + port_text.size()) return false;
        port = value;
    }
    host = Lowered(host);
    return !host.empty() && port >= 1 && port <= 65535;
}

}  // namespace

std::string HttpUrl::Origin() const {
    const std::string shown_host = host.find(':') != std::string::npos ? "[" + host + "]" : host;
    return scheme + "://" + shown_host + ":" + std::to_string(port);
}

HttpUrl ParseHttpUrl(std::string_view text) {
    HttpUrl url;
    const std::size_t marker = text.find("://");
    if (marker == std::string_view::npos) return url;
    url.scheme = Lowered(text.substr(0, marker));
    if (url.scheme != "http" && url.scheme != "https") return url;
    const std::string_view rest = text.substr(marker + 3);
    const std::size_t end = rest.find_first_of("/?#");
    const std::string_view authority = rest.substr(0, end);
    if (authority.find('@') != std::string_view::npos) return url;
    if (!SplitHostPort(authority, url.scheme == "https" ? 443 : 80, url.host, url.port)) return url;
    url.path = end == std::string_view::npos ? std::string() : std::string(rest.substr(end));
    url.ok = true;
    return url;
}

ProxyAddress ParseProxyAddress(std::string_view text) {
    ProxyAddress proxy;
    const std::size_t marker = text.find("://");
    if (marker != std::string_view::npos) {
        if (Lowered(text.substr(0, marker)) != "http") return proxy;
        text = text.substr(marker + 3);
    }
    text = text.substr(0, text.find('/'));
    // The last "@" ends the credentials and the first ":" splits them, so "u:p@ss@proxy:3128"
    // gives user "u", password "p@ss" and port 3128.
    const std::size_t at = text.rfind('@');
    if (at != std::string_view::npos) {
        const std::string_view credentials = text.substr(0, at);
        const std::size_t colon = credentials.find(':');
        proxy.user = std::string(credentials.substr(0, colon));
        if (colon != std::string_view::npos) proxy.password = std::string(credentials.substr(colon + 1));
        text = text.substr(at + 1);
    }
    if (text.empty()) return proxy;
    proxy.ok = SplitHostPort(text, 80, proxy.host, proxy.port);
    return proxy;
}
