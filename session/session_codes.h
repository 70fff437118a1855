#pragma once
// Session addresses and the random codes of a session: the address a guest
// pastes, the url the client connects to, and the ids, tokens and passwords
// drawn from the secure random source.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

struct SessionAddress {
    bool ok = false;
    std::string host;         // an IPv6 host without its brackets
    uint16_t port = 0;        // 9000 for ws, 443 for wss unless given
    std::string session_id;   // from the path; may be empty
    std::string url;          // what the client connects to
    std::string fingerprint;  // a hosted session's certificate pin ("fp="); empty for a relay
    std::string error;        // empty on success
};

// Parses "wss://host:9000/SESS-...?fp=<fingerprint>" (a hosted session),
// "wss://relay/s/SESS-..." (a relay), or the plain "ws://host:9000/SESS-..."
// (or a bare host) that only a test relay on this computer still serves.
SessionAddress ParseSessionAddress(std::string_view text);

// The invitation link of a hosted session on one address.
std::string HostedSessionLink(std::string_view address, uint16_t port, std::string_view session_id,
                              std::string_view fingerprint);

// True for a wss:// address of the relay service: one that names no
// hosted session's certificate.
bool IsRelaySessionUrl(std::string_view url);

// Why a parsed address cannot be joined, or empty: a plain ws:// address is
// an invitation from before hosted sessions spoke TLS unless it leads to a
// test relay on this computer.
std::string OldInvitationRefusal(const SessionAddress& address);

// Fills the buffer with random bytes; true on success.
using RandomBytesSource = std::function<bool(unsigned char* buffer, std::size_t length)>;
// The cryptographic generator of the TLS library.
RandomBytesSource SecureRandomBytes();

// `length` characters drawn uniformly from `alphabet`; empty when the source
// fails or the arguments make no sense.
std::string RandomStringFromAlphabet(std::string_view alphabet, int length, const RandomBytesSource& source);

std::string MakeSessionId(const RandomBytesSource& source);                        // "SESS-" + 25 of A-Z0-9
std::string MakeHostToken(const RandomBytesSource& source);                        // 32 hexadecimal characters
std::string MakeSenderId(std::string_view name, const RandomBytesSource& source);  // name#24 hex
std::string MakeSessionPassword(const RandomBytesSource& source);                  // xxxx-xxxx-xxxx

// The host part of a url: an IPv6 literal without its brackets.
std::string UrlHostName(std::string_view url);

// What the session window shows and copies: a relay address as it is, a
// local one with the session id after it.
std::string SessionDisplayAddress(const SessionAddress& address, std::string_view session_id);

// The value of a link's "t" query parameter (either case of the t), as it
// is; empty when there is none before a "#".
std::string LinkTokenParam(std::string_view link);
// The strict reading the notes relay uses: after the "?", the first of the
// "&"-separated parameters that begins with a lower-case "t=", to its end
// (a "#" in it stays); empty when there is none.
std::string LinkTParamExact(std::string_view link);

// 8 to 64 ASCII letters, digits, "_" or "-".
bool IsValidNoteId(std::string_view text);

// The answer line of "session-join".
nlohmann::json SessionJoinStatusJson(bool joined, std::string_view session_id, std::string_view address, bool is_host,
                                     std::string_view error);

inline constexpr uint16_t kSessionPort = 9000;

inline constexpr const char* kOldInvitationText =
    "This invitation is from before sessions were encrypted and has no certificate fingerprint: ask the host for "
    "a new invitation (its link begins with wss:// and ends with ?fp=...)";
