#pragma once
// Small helpers for web addresses and HTTP answers. All are pure.
#include <cstdint>
#include <string>
#include <string_view>

// The lower-cased scheme, "://" and authority of an http or https address, or
// an empty text for another scheme, no "://", an empty authority or an
// authority with user information ("@").
std::string UrlOrigin(std::string_view url);

// True for an http or https address whose host is localhost, [::1] or a
// dotted IPv4 address of four parts beginning with 127. Address overrides from
// the environment are accepted only when they pass this test.
bool IsLoopbackUrl(std::string_view url);

// True when the host name, lower-cased, is "localhost" or "::1" or begins
// with "127." (a text test: no name resolution). Such hosts skip the proxy.
bool IsLoopbackHost(std::string_view host);

// The first byte position of a Content-Range header value ("bytes 100-199/1000"
// gives 100), or -1 when it has none.
std::int64_t ParseContentRangeStart(std::string_view headerValue);

// Every byte except A-Z, a-z, 0-9 and "-./:@_~" as "%XX" (upper-case hex), for
// the subject and body of a "mailto:" address.
std::string PercentEncode(std::string_view text);

// A form-encoded key or value ("+" is a space, "%XX" a byte) decoded into
// `out`; false when a "%" is not followed by two hexadecimal digits.
bool FormDecode(std::string_view text, std::string& out);
