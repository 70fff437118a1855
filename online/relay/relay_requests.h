#pragma once
// What every call to the relay service shares: its base address (a test
// relay only on this computer), sending through the HTTPS transport, and
// judging a reply into the sentence the user sees.
#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "net/http_types.h"

enum class RelayErrorKind : int32_t {
    None = 0,
    SignInExpired = 1,
    WrongCode = 2,
    Refused = 3,
    TooManyTries = 4,
    Unreachable = 5,
    RelayProblem = 6,
};

struct RelayOutcome {
    RelayErrorKind kind = RelayErrorKind::None;
    int32_t status = 0;
    std::string error;    // the relay's error code, or the transport's failure kind
    std::string message;  // the sentence shown; empty for None
};

inline constexpr const char* kBuiltInRelayUrl = "https://relay.dovrane.review";

// The base address: `environment_value` when it names this computer over
// http(s), else the built-in one; no trailing "/".
std::string RelayBaseUrl(const char* environment_value);
// The lower-cased host part (with its port) of an address.
std::string RelayHostOf(const std::string& url);
// One request to `base_url`; a time-out of 0 or less means 15 s.
HttpResponse SendRelayRequest(const std::string& base_url, const HttpRequest& request, int timeout_s);
// One note-picture call to `base_url` (connect 10 s, read and write 60 s: a
// picture may be large); an empty response when no transport can be made.
HttpResponse SendNoteImageRequest(const std::string& base_url, const HttpRequest& request);
RelayOutcome ClassifyRelayReply(const HttpResponse& response);
RelayOutcome RelayNotUnderstood();
// "relay HTTP <status>", or "no answer from the relay", for log lines.
std::string RelayStatusText(const HttpResponse& response);

// A reply's text member, empty when absent or of another type.
std::string RelayTextMember(const nlohmann::json& object, const char* key);

// Control bytes removed, blanks trimmed, cut to `limit` bytes without
// splitting a character.
std::string CleanOneLineText(const std::string& text, size_t limit);
