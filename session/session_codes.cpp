/*
 * Turns pasted address text into a checked SessionAddress, builds links and display texts from
 * parts, and draws ids, tokens and passwords from a byte source the caller passes in. The parser
 * takes off the scheme, then splits path from host and port, and assembles the url only once those
 * parts have passed their checks. The generators share one uniform draw and return an empty string
 * when the source fails, so callers must test for that. No state is kept between calls.
 */
#include "session/session_codes.h"

#include <openssl/rand.h>

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "foundation/command_answer.h"
#include "foundation/redaction.h"
#include "foundation/url_helpers.h"
#include "session/session_certificate.h"
#include "session/session_tls.h"
#include "foundation/text.h"

namespace {

constexpr std::string_view kAddressHint =
    "Enter the session address (wss://host:9000/SESS-...?fp=... or wss://relay/s/SESS-...)";

// Works on a copy that keeps the fields parsed so far, so a failed address can still hold a host
// or port; only ok tells whether they may be used.
SessionAddress Failed(SessionAddress address, std::string error) {
    address.ok = false;
    address.error = std::move(error);
    return address;
}

// Spelled out as ranges because std::isalnum depends on the locale and is undefined for negative
// char values, which UTF-8 bytes can be.
bool IsAsciiAlnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// The cast matters: where char is signed, UTF-8 bytes are negative and would count as blanks
// without it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
    return text;
}

// Port text to a number; empty text keeps the default.
bool ReadPort(std::string_view text, SessionAddress& address) {
    if (text.empty()) return true;
    // Five digits at most keep value at 99999 or below, so the sum cannot overflow; it also means
    // "009000" is refused although its number is in range.
    if (text.size() > 5) return (address.error = "Port out of range (1-65535)"), false;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return (address.error = "Port is not a number"), false;
        value = value * 10 + static_cast<uint32_t>(c - '0');
    }
    if (value == 0 || value > 65535) return (address.error = "Port out of range (1-65535)"), false;
    address.port = static_cast<uint16_t>(value);
    return true;
}

}  // namespace

SessionAddress ParseSessionAddress(std::string_view text) {
    SessionAddress address;
    std::string_view rest = Trim(text);
    if (rest.empty()) return Failed(address, std::string(kAddressHint));
    bool secure = false;
    if (const auto scheme_end = rest.find("://"); rest.size() > 2 && scheme_end != std::string_view::npos) {
        const std::string scheme = ToLowerAscii(rest.substr(0, scheme_end));
        if (scheme == "wss") secure = true;
        else if (scheme != "ws")
            return Failed(address,
                          "Unsupported scheme \"" + scheme + "://\": a session address starts with ws:// or wss://");
        rest.remove_prefix(scheme_end + 3);
    }
    // The default goes in before ReadPort runs, because empty port text leaves the field as it is.
    address.port = secure ? 443 : kSessionPort;
    const auto slash = rest.find('/');
    const std::string_view host_port = rest.substr(0, slash);
    const std::string_view path = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
    if (host_port.empty()) return Failed(address, "No host in the address");
    if (!path.empty()) {
        // Both link shapes give the same id: "/s/SESS-A?fp=1" and "/SESS-A" each yield "SESS-A". A
        // bare "/" yields an empty id, which is accepted.
        const std::string_view before_query = path.substr(0, path.find('?'));
        address.session_id =
            std::string(before_query.rfind("/s/", 0) == 0 ? before_query.substr(3) : before_query.substr(1));
    }
    bool bracketed = false;
    std::string_view port_text;
    if (host_port.front() == '[') {
        const auto close = host_port.find(']');
        if (close == std::string_view::npos) return Failed(address, "Unbalanced [ ] around the IPv6 address");
        address.host = std::string(host_port.substr(1, close - 1));
        bracketed = true;
        const std::string_view after = host_port.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return Failed(address, "Expected :port after ]");
            port_text = after.substr(1);
        }
    } else {
        // One colon separates host and port; none means a host alone. Two or more mean an IPv6
        // literal typed without brackets, so "fe80::1:9000" is all host and takes the default
        // port. A port after an IPv6 address needs the brackets.
        const auto colons = std::count(host_port.begin(), host_port.end(), ':');
        if (colons == 1) {
            const auto colon = host_port.find(':');
            address.host = std::string(host_port.substr(0, colon));
            port_text = host_port.substr(colon + 1);
        } else {
            address.host = std::string(host_port);
            bracketed = colons >= 2;
        }
    }
    if (address.host.empty()) return Failed(address, "No host in the address");
    // The percent sign and colon are let through for IPv6 literals and their zone suffix; the same
    // set applies to plain host names.
    for (char c : address.host)
        if (!IsAsciiAlnum(c) && c != '%' && c != '-' && c != '.' && c != ':' && c != '_')
            return Failed(address, "Invalid character in the host name");
    if (!ReadPort(port_text, address)) return Failed(address, address.error);
    // A slash is not allowed either, so a path with further segments after the id is refused here.
    for (char c : address.session_id)
        if (!IsAsciiAlnum(c) && c != '-' && c != '.' && c != '_')
            return Failed(address, "Invalid character in the session id");
    if (address.session_id.find("..") != std::string::npos)
        return Failed(address, "Invalid character in the session id");
    const std::string host = bracketed ? "[" + address.host + "]" : address.host;
    if (secure) {
        address.fingerprint = SyncTls::LinkFingerprint(path);
        // A link that names a pin must carry a well-formed one. An address without a fingerprint
        // counts as a relay elsewhere, so a cut-off pin has to end in an error and not pass for a
        // relay address.
        const bool names_pin =
            path.find("?fp=") != std::string_view::npos || path.find("&fp=") != std::string_view::npos;
        if (names_pin && !IsCertificateFingerprint(address.fingerprint))
            return Failed(address,
                          "The invitation's certificate fingerprint is damaged: ask the host for a new invitation");
        address.url = "wss://" + host + (address.port == 443 ? "" : ":" + std::to_string(address.port)) +
                      (path.empty() ? std::string("/") : std::string(path));
    } else {
        address.url = "ws://" + host + ":" + std::to_string(address.port);
    }
    address.ok = true;
    return address;
}

std::string HostedSessionLink(std::string_view address, uint16_t port, std::string_view session_id,
                              std::string_view fingerprint) {
    std::string link = "wss://" + std::string(address) + ":" + std::to_string(port) + "/" + std::string(session_id);
    if (!fingerprint.empty()) link += "?fp=" + std::string(fingerprint);
    return link;
}

bool IsRelaySessionUrl(std::string_view url) {
    return url.rfind("wss://", 0) == 0 && SyncTls::LinkFingerprint(url).empty();
}

std::string OldInvitationRefusal(const SessionAddress& address) {
    if (!address.ok || address.url.rfind("ws://", 0) != 0) return {};
    // The session port of this computer speaks TLS now; other loopback ports are test relays.
    if (IsLoopbackHost(address.host) && address.port != kSessionPort) return {};
    return kOldInvitationText;
}

RandomBytesSource SecureRandomBytes() {
    // RAND_bytes returns 1 on success and 0 or a negative value otherwise, so the comparison must
    // be with 1 and not a test for nonzero.
    return [](unsigned char* buffer, std::size_t length) { return RAND_bytes(buffer, static_cast<int>(length)) == 1; };
}

std::string RandomStringFromAlphabet(std::string_view alphabet, int length, const RandomBytesSource& source) {
    const std::size_t size = alphabet.size();
    if (size < 2 || size > 256 || length <= 0 || !source) return {};
    // Bytes from limit upwards are thrown away so that the modulo favours no character. With 36
    // characters limit is 252: bytes 0 to 251 give each character exactly 7 values, and 252 to 255
    // are skipped. With 16 or 32 characters limit is 256 and every byte counts.
    const unsigned limit = 256 - (256 % static_cast<unsigned>(size));
    std::string out;
    std::array<unsigned char, 64> bytes{};
    while (true) {
        // Each pass refills all 64 bytes, and a failure in a later pass discards the characters
        // already drawn, so a short code is never returned.
        if (!source(bytes.data(), bytes.size())) return {};
        for (unsigned char b : bytes) {
            if (b >= limit) continue;
            out.push_back(alphabet[b % size]);
            if (out.size() == static_cast<std::size_t>(length)) return out;
        }
    }
}

std::string MakeSessionId(const RandomBytesSource& source) {
    const std::string code = RandomStringFromAlphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", 25, source);
    return code.empty() ? std::string() : "SESS-" + code;
}

std::string MakeHostToken(const RandomBytesSource& source) {
    return RandomStringFromAlphabet("0123456789abcdef", 32, source);
}

// The name goes in unchanged and may itself hold a "#"; the code is the part after the last one,
// as its characters are hexadecimal. An empty name becomes "Guest".
std::string MakeSenderId(std::string_view name, const RandomBytesSource& source) {
    const std::string code = RandomStringFromAlphabet("0123456789abcdef", 24, source);
    if (code.empty()) return {};
    return (name.empty() ? std::string("Guest") : std::string(name)) + "#" + code;
}

std::string MakeSessionPassword(const RandomBytesSource& source) {
    // The alphabet leaves out 0, 1, l and o, which are easily misread. Its 32 characters carry 5
    // bits each, so the 12 drawn make 60 bits; the dashes add none.
    const std::string code = RandomStringFromAlphabet("23456789abcdefghijkmnpqrstuvwxyz", 12, source);
    if (code.empty()) return {};
    return code.substr(0, 4) + "-" + code.substr(4, 4) + "-" + code.substr(8, 4);
}

std::string UrlHostName(std::string_view url) {
    const auto scheme_end = url.find("://");
    std::string_view rest = scheme_end == std::string_view::npos ? url : url.substr(scheme_end + 3);
    // With no closing bracket the text falls through to the plain cut at the first ":" or "/".
    if (!rest.empty() && rest.front() == '[') {
        if (const auto close = rest.find(']'); close != std::string_view::npos)
            return std::string(rest.substr(1, close - 1));
    }
    return std::string(rest.substr(0, rest.find_first_of(":/")));
}

// A wss url already holds its path, and so the id; a ws url from the parser has none, so the id is
// added.
std::string SessionDisplayAddress(const SessionAddress& address, std::string_view session_id) {
    if (address.url.rfind("wss://", 0) == 0) return address.url;
    return address.url + "/" + std::string(session_id);
}

std::string LinkTokenParam(std::string_view link) {
    const auto query = link.find('?');
    if (query == std::string_view::npos) return {};
    std::string_view rest = link.substr(query + 1);
    while (!rest.empty()) {
        const auto end = rest.find_first_of("&#");
        const std::string_view parameter = rest.substr(0, end);
        if (parameter.size() >= 2 && (parameter[0] == 't' || parameter[0] == 'T') && parameter[1] == '=')
            return std::string(parameter.substr(2));
        // The npos test must come first, as rest[end] would otherwise read out of range. A "#"
        // ends the query, so "?a=1#t=x" has no token.
        if (end == std::string_view::npos || rest[end] == '#') break;
        rest.remove_prefix(end + 1);
    }
    return {};
}

// Differs from LinkTokenParam in case and in the fragment: for "?T=x&t=ab#c" this gives "ab#c" and
// the other gives "x".
std::string LinkTParamExact(std::string_view link) {
    const auto query = link.find('?');
    if (query == std::string_view::npos) return {};
    std::string_view rest = link.substr(query + 1);
    while (true) {
        const auto end = rest.find('&');
        const std::string_view parameter = rest.substr(0, end);
        if (parameter.starts_with("t=")) return std::string(parameter.substr(2));
        if (end == std::string_view::npos) return {};
        rest.remove_prefix(end + 1);
    }
}

namespace {

// True for empty text, so a caller that needs at least one character checks the length itself, as
// IsValidNoteId does.
bool AllOf(std::string_view text, bool (*allowed)(char)) {
    for (char c : text)
        if (!allowed(c)) return false;
    return true;
}

bool IsNoteIdCharacter(char c) { return IsAsciiAlnum(c) || c == '_' || c == '-'; }

}  // namespace

bool IsValidNoteId(std::string_view text) {
    return text.size() >= 8 && text.size() <= 64 && AllOf(text, IsNoteIdCharacter);
}

nlohmann::json SessionJoinStatusJson(bool joined, std::string_view session_id, std::string_view address, bool is_host,
                                     std::string_view error) {
    constexpr const char* kCommand = "session-join";
    if (!joined) return CommandRefusalObject(kCommand, RedactSecrets(error), {}, AnswerLayout::SortedAsMessage);
    // The address is parsed again to report the normalised url; one that does not parse gives an
    // empty url, not an error.
    return CommandOkObject(
        kCommand,
        {{"session_id", session_id}, {"url", RedactSecrets(ParseSessionAddress(address).url)}, {"is_host", is_host}});
}
