#pragma once
// Reading an http or https address into its parts, and proxy settings.
#include <cstdint>
#include <string>
#include <string_view>

struct HttpUrl {
    bool ok = false;
    std::string scheme;  // lower case
    std::string host;    // lower case; an IPv6 literal without brackets
    int32_t port = 0;
    std::string path;  // from the first "/", "?" or "#"; may be empty

    // scheme://host:port, the host in brackets when it holds ':'.
    std::string Origin() const;
};

// Ok only for http or https with a host, no user part and a port of 1..65535.
HttpUrl ParseHttpUrl(std::string_view text);

struct ProxyAddress {
    bool ok = false;
    std::string host;
    int32_t port = 0;
    std::string user;  // the proxy's Basic credentials, when the address carries them
    std::string password;
};

// An optional "http://" scheme (no other), an optional "user[:password]@"
// part, a host and an optional ":port" (80 when absent); a path after "/" is
// ignored.
ProxyAddress ParseProxyAddress(std::string_view text);
