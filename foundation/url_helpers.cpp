/*
 * Checks, splits, encodes and builds the text of web addresses, download paths and address lists.
 * The functions share no state: each takes views and returns new text, a number or a verdict, and
 * most refusals come back as an empty text, -1 or false. IsLoopbackUrl builds on OriginOf and
 * IsLoopbackHost, both encoders run one loop with different kept sets, and NormalizeMirrorBaseUrl
 * combines SchemeOf with a host and port check. PartFileSize alone asks the file system.
 */
#include "foundation/url_helpers.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "foundation/text.h"

namespace {

constexpr std::string_view kSchemeSeparator = "://";
// Fifteen digits give at most 999999999999999, far below the 64-bit limit, so the sum in
// ParseContentRangeStart cannot overflow.
constexpr int kMaxRangeDigits = 15;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The wider kept set, used by PercentEncode: it leaves "/", ":" and "@" readable, which
// IsUnreserved does not.
bool IsKeptInPercentEncoding(char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c)) {
        return true;
    }
    switch (c) {
        case '-':
        case '.':
        case '/':
        case ':':
        case '@':
        case '_':
        case '~': return true;
        default: return false;
    }
}

}  // namespace

std::string OriginOf(std::string_view url) {
    const std::size_t separator = url.find(kSchemeSeparator);
    if (separator == std::string_view::npos) {
        return {};
    }
    const std::string scheme = ToLowerAscii(url.substr(0, separator));
    if (scheme != "http" && scheme != "https") {
        return {};
    }
    // The authority ends at the first "/", "?" or "#". With none of them find_first_of gives npos,
    // and substr then takes the whole rest.
    const std::string_view rest = url.substr(separator + kSchemeSeparator.size());
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // With "@" present, the text before it is user information and not the host, so such an
    // address is refused rather than compared by a misleading beginning.
    if (authority.empty() || authority.find('@') != std::string_view::npos) {
        return {};
    }
    return scheme + std::string(kSchemeSeparator) + ToLowerAscii(authority);
}

bool IsLoopbackUrl(std::string_view url) {
    const std::string origin = OriginOf(url);
    if (origin.empty()) {
        return false;
    }
    std::string_view authority(origin);
    // A non-empty origin has the separator in it, because OriginOf put it there, so this find
    // cannot miss.
    authority.remove_prefix(authority.find(kSchemeSeparator) + kSchemeSeparator.size());
    // An IPv6 host has colons of its own, so the search for the port's colon starts at the "]". In
    // "[::1]:8080" the bracket is at 4 and the colon found at 5, which leaves "[::1]". An opening
    // bracket that is never closed is refused.
    const std::size_t bracket = authority.starts_with('[') ? authority.find(']') : 0;
    if (bracket == std::string_view::npos) return false;
    const std::string_view host = authority.substr(0, authority.find(':', bracket));
    return IsLoopbackHost(host);
}

bool IsLoopbackHost(std::string_view host) {
    // Strips one pair of brackets, since inet_pton reads an IPv6 address only without them. The
    // size test leaves "[]" alone, which then fails every test below.
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    // The copy also supplies the ending zero byte that inet_pton needs and a view does not
    // promise.
    const std::string text = ToLowerAscii(host);
    if (text == "localhost") return true;
    // inet_pton takes only the literal forms: four decimal parts for IPv4,
    // so "127.evil.example" or "127.1" is a name, not this machine.
    in_addr v4{};
    if (inet_pton(AF_INET, text.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    return inet_pton(AF_INET6, text.c_str(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

std::int64_t ParseContentRangeStart(std::string_view headerValue) {
    const std::string lowered = ToLowerAscii(headerValue);
    if (lowered.size() <= 4) {
        return -1;
    }
    std::size_t i = lowered.find("bytes");
    if (i == std::string::npos) {
        return -1;
    }
    i += 5;
    while (i < lowered.size() && lowered[i] == ' ') {
        ++i;
    }
    if (i >= lowered.size() || !IsDigit(lowered[i])) {
        return -1;
    }
    std::int64_t value = 0;
    int digits = 0;
    for (; i < lowered.size() && IsDigit(lowered[i]); ++i) {
        if (++digits > kMaxRangeDigits) {
            return -1;
        }
        value = value * 10 + (lowered[i] - '0');
    }
    // A number without a "-" after it is not the start of a range, so "bytes 100" gives -1.
    if (i >= lowered.size() || lowered[i] != '-') {
        return -1;
    }
    return value;
}

namespace {

// The one loop behind both encoders; `kept` decides which bytes pass unchanged. It works on bytes,
// so a UTF-8 character of two bytes becomes two "%XX" groups.
template <typename Kept>
std::string PercentEncodeExcept(std::string_view text, const Kept& kept) {
    constexpr std::string_view kHexDigits = "0123456789ABCDEF";
    std::string out;
    // Three output bytes per input byte is the worst case, so the text never has to grow again.
    out.reserve(text.size() * 3);
    for (const char c : text) {
        if (kept(c)) {
            out.push_back(c);
            continue;
        }
        // Where char is signed, a byte from 0x80 up would be negative and give a wrong table
        // index. As unsigned, 0xE9 splits into 14 and 9 and is written "%E9".
        const auto byte = static_cast<unsigned char>(c);
        out.push_back('%');
        out.push_back(kHexDigits[byte >> 4]);
        out.push_back(kHexDigits[byte & 0x0F]);
    }
    return out;
}

bool IsUnreserved(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

}  // namespace

std::string PercentEncode(std::string_view text) { return PercentEncodeExcept(text, IsKeptInPercentEncoding); }

std::string PercentEncodeUnreserved(std::string_view text) { return PercentEncodeExcept(text, IsUnreserved); }

namespace {

// The value 0 to 15 of a hexadecimal digit in either case, or -1, which the decoders test for
// before they combine two digits.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Strict, where PercentDecode is lenient: "a+b%21" gives "a b!", but "a%4" fails. After a failure
// `out` still holds what was decoded before the fault, so callers must look at the result first.
bool FormDecode(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%') {
            // A digit position past the end counts as -1, so a "%" near the end fails without
            // reading outside the text.
            const int a = i + 1 < text.size() ? HexDigitValue(text[i + 1]) : -1;
            const int b = i + 2 < text.size() ? HexDigitValue(text[i + 2]) : -1;
            if (a < 0 || b < 0) return false;
            out += static_cast<char>(a * 16 + b);
            i += 2;
        } else {
            out += text[i];
        }
    }
    return true;
}

bool IsSecureUrl(bool this_player_hosts, std::string_view url) {
    if (this_player_hosts || url.size() <= 2) return false;
    const std::size_t marker = url.find("://");
    if (marker == std::string_view::npos) return false;
    const std::string scheme = ToLowerAscii(url.substr(0, marker));
    return scheme == "wss" || scheme == "https";
}

std::string InsecureAddressWarning(bool override_secure, std::string_view url, const std::string& warning) {
    return IsSecureUrl(override_secure, url) ? std::string() : warning;
}

std::string SchemeOf(std::string_view url) {
    if (url.rfind("https://", 0) == 0) return "https";
    if (url.rfind("http://", 0) == 0) return "http";
    return {};
}

// Checks the address and returns it unchanged or not at all; nothing is escaped or repaired. The
// scheme is compared in lower case, but the returned text keeps its spelling.
std::string SafeHrefLink(std::string_view url) {
    const std::size_t colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) return {};
    const std::string scheme = ToLowerAscii(url.substr(0, colon));
    if (scheme != "ws" && scheme != "wss" && scheme != "http" && scheme != "https") return {};
    if (url.compare(colon + 1, 2, "//") != 0 || url.size() - colon - 1 <= 2) return {};
    for (const char c : url) {
        // Taken as unsigned, the bytes of UTF-8 characters are 0x80 or more and are not mistaken
        // for control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '"' || c == '\'' || c == '<' || c == '>' || c == '\\' || c == '`')
            return {};
    }
    return std::string(url);
}

// Decodes in one pass and never looks again at what it wrote: "%2541" becomes "%41", not "A". A
// "%" without two hexadecimal digits is copied, so "100%" stays whole.
std::string PercentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
            HexDigitValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string PartPathOf(std::string_view path) { return std::string(path) + ".part"; }

// The error_code form of file_size reports failure without throwing. Its return value is then the
// largest uintmax_t, so the error must be tested before the size is used.
uint64_t PartFileSize(std::string_view path) {
    std::error_code error;
    const uintmax_t size = std::filesystem::file_size(PartPathOf(path), error);
    return error ? 0 : static_cast<uint64_t>(size);
}

// Stopping at one character keeps a root path "/" from becoming empty; "out//" becomes "out".
std::string StripTrailingSeparators(std::string_view path) {
    std::size_t end = path.size();
    while (end > 1 && (path[end - 1] == '/' || path[end - 1] == '\\')) --end;
    return std::string(path.substr(0, end));
}

// Differs from PartPathOf for a path ending in a separator: "out/" gives "out.part" here and
// "out/.part" there.
std::string PartPathFor(std::string_view path) { return StripTrailingSeparators(path) + ".part"; }

// Collects bytes into `piece` and hands it to `take` at each separator. `lowered` runs parallel to
// `entries` and serves only the comparison, so "Ann, ann;Bob" gives "Ann" and "Bob".
std::vector<std::string> SplitRecipientList(std::string_view text) {
    std::vector<std::string> entries, lowered;
    std::string piece;
    // Clears the piece even when it was empty or a repeat; otherwise its bytes would run into the
    // next entry.
    const auto take = [&] {
        const std::string lower = ToLowerAscii(piece);
        if (!piece.empty() && std::find(lowered.begin(), lowered.end(), lower) == lowered.end()) {
            entries.push_back(piece);
            lowered.push_back(lower);
        }
        piece.clear();
    };
    for (const char c : text) {
        // Without the unsigned cast, a signed char from a UTF-8 character would be negative and
        // count as a separator.
        if (static_cast<unsigned char>(c) <= 0x20 || c == ',' || c == ';') take();
        else
            piece += c;
    }
    // The last entry has no separator after it, so it is taken here.
    take();
    return entries;
}

namespace {

bool IsLowerHexOf(std::string_view text, std::size_t length) {
    return text.size() == length && std::all_of(text.begin(), text.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// Checks the characters first, then each label between dots. Empty labels and labels with "-" at
// either end fail, which rules out "a..b", "-a.b" and a dot at the end.
bool IsMirrorHost(std::string_view host) {
    if (host.empty()) return false;
    for (const char c : host)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'))
            return false;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = host.find('.', start);
        const std::string_view label =
            host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty() || label.front() == '-' || label.back() == '-') return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

}  // namespace

// Accepts any scheme and keeps the case as written, unlike OriginOf.
std::string UrlHostPart(std::string_view url) {
    if (url.size() <= 2) return {};
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return {};
    const std::size_t start = scheme + 3;
    const std::size_t end = url.find('/', start);
    return std::string(url.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
}

// Trims, splits off scheme, one closing "/" and port, then checks the host. `valid` starts false
// so that each early return means refusal; only a blank setting and the full success set it.
std::string NormalizeMirrorBaseUrl(std::string_view setting, bool& valid) {
    valid = false;
    const std::size_t begin = setting.find_first_not_of(" \t");
    if (begin == std::string_view::npos) {
        valid = true;
        return {};
    }
    const std::size_t end = setting.find_last_not_of(" \t");
    const std::string text(setting.substr(begin, end - begin + 1));
    const std::string scheme = SchemeOf(text);
    if (scheme.empty()) return {};
    std::string rest = text.substr(scheme.size() + 3);
    if (!rest.empty() && rest.back() == '/') rest.pop_back();
    if (rest.empty()) return {};
    std::string host = rest, port;
    // Text with a "]" is not split at its colon. It goes whole to IsMirrorHost, which refuses
    // brackets, so a literal IPv6 host is not accepted.
    if (rest.find(':') != std::string::npos && rest.find(']') == std::string::npos) {
        host = rest.substr(0, rest.find(':'));
        port = rest.substr(rest.find(':') + 1);
        // At most five digits reach strtol, so the number cannot overflow; the range test then
        // refuses 0 and values such as 70000.
        if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos) return {};
        const long value = std::strtol(port.c_str(), nullptr, 10);
        if (value < 1 || value > 65535) return {};
    }
    // This also refuses an address with a path or query, because "/" and "?" are not host
    // characters.
    if (!IsMirrorHost(host)) return {};
    valid = true;
    return scheme + "://" + host + (port.empty() ? "" : ":" + port);
}

// The parts are joined as given, without encoding. `base` must come without a closing "/", the
// form NormalizeMirrorBaseUrl returns, or the address gets two.
std::string ModelFileUrl(std::string_view repository, std::string_view revision, std::string_view file_name,
                         std::string_view base) {
    if (!IsLowerHexOf(revision, 40) || base.empty() || file_name.empty()) return {};
    return std::string(base) + "/" + std::string(repository) + "/resolve/" + std::string(revision) + "/" +
           std::string(file_name);
}

std::string ModelFilePath(std::string_view folder, std::string_view file_name, bool forward_slash) {
    if (folder.empty()) return {};
    return std::string(folder) + (forward_slash ? "/" : "\\") + std::string(file_name);
}
