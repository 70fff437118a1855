#pragma once
// Small helpers for web addresses and HTTP answers. All are pure.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The lower-cased scheme, "://" and authority of an http or https address, or
// an empty text for another scheme, no "://", an empty authority or an
// authority with user information ("@").
std::string OriginOf(std::string_view url);

// True for an http or https address whose host passes IsLoopbackHost.
// Address overrides from the environment are accepted only when they pass this test.
bool IsLoopbackUrl(std::string_view url);

// This machine: "localhost" (any case), a literal IPv4 address of 127.0.0.0/8
// in four decimal parts, or the IPv6 loopback ("::1", bracketed or not). A
// text test, no name resolution: "127.evil.example" is someone else's. The
// one test of every rule that allows plain http or skips the proxy.
bool IsLoopbackHost(std::string_view host);

// The first byte position of a Content-Range header value ("bytes 100-199/1000"
// gives 100), or -1 when it has none.
std::int64_t ParseContentRangeStart(std::string_view headerValue);

// Every byte except A-Z, a-z, 0-9 and "-./:@_~" as "%XX" (upper-case hex), for
// the subject and body of a "mailto:" address.
std::string PercentEncode(std::string_view text);
// Every byte except A-Z, a-z, 0-9 and "-._~" as "%XX" (upper-case hex): a
// query or form value, a file name in an address.
std::string PercentEncodeUnreserved(std::string_view text);

// A form-encoded key or value ("+" is a space, "%XX" a byte) decoded into
// `out`; false when a "%" is not followed by two hexadecimal digits.
bool FormDecode(std::string_view text, std::string& out);

// False when this player hosts the session (its own address says nothing);
// else true when the scheme before "://", in any case, is "wss" or "https".
bool IsSecureUrl(bool this_player_hosts, std::string_view url);

// Empty when `url` is secure (IsSecureUrl with `override_secure` as its
// first argument), else `warning`: what a panel shows under an address.
std::string InsecureAddressWarning(bool override_secure, std::string_view url, const std::string& warning);

// "https" or "http" for a text beginning with "https://" or "http://" (exact
// case), else an empty text.
std::string SchemeOf(std::string_view url);

// The link unchanged when it may stand in an HTML page: a ws, wss, http or
// https scheme followed by "//" and more, no byte at or below a space, no DEL
// and none of " ' < > \ `; else an empty text.
std::string SafeHrefLink(std::string_view url);

// Every "%" and two hexadecimal digits as that byte; any other "%" and "+"
// stay as they are.
std::string PercentDecode(std::string_view text);

// Download and export names: "<path>.part"; the size of that file (0 when it
// is missing or unreadable); a path without its trailing "/" and "\" (never
// the first character), and that followed by ".part".
std::string PartPathOf(std::string_view path);
uint64_t PartFileSize(std::string_view path);
std::string StripTrailingSeparators(std::string_view path);
std::string PartPathFor(std::string_view path);

// The entries of an address list split at blanks, control characters, ","
// and ";", in order, without empty entries and without later entries equal to
// an earlier one in lower case (the first spelling kept).
std::vector<std::string> SplitRecipientList(std::string_view text);

// The authority of a URL: the text after "://" up to the next "/" (or the
// end), user information and port included; empty for a URL of 2 bytes or
// fewer or one without "://".
std::string UrlHostPart(std::string_view url);

// A mirror setting as "scheme://host[:port]" (blanks and one trailing "/"
// dropped; http or https, letters, digits, "-" and "." in the host, a port
// of 1 to 65535). `valid` is true for an empty setting (no mirror: empty
// base) and for a usable one; false, with an empty base, otherwise.
std::string NormalizeMirrorBaseUrl(std::string_view setting, bool& valid);
// base + "/" + repository + "/resolve/" + revision + "/" + file name; empty
// without a base or file name, or unless the revision is 40 lower-case hex digits.
std::string ModelFileUrl(std::string_view repository, std::string_view revision, std::string_view file_name,
                         std::string_view base);
// folder + "/" (or "\" when `forward_slash` is false) + file name; empty
// for an empty folder.
std::string ModelFilePath(std::string_view folder, std::string_view file_name, bool forward_slash = true);
