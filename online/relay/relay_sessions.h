#pragma once
// The relay calls of one online review: create the session, invite guests,
// end it. Addresses the relay hands back are accepted only over TLS (or
// plain to a test relay on this computer).
#include <optional>
#include <string>

#include "net/http_types.h"

struct RelaySession {
    std::string session_id;
    std::string name;
    std::string ws_url;
    std::string host_token;
};

// 6 to 64 characters: "SESS-" then letters and digits.
bool IsRelaySessionId(const std::string& id);
HttpRequest MakeCreateSessionRequest(const std::string& access_token, const std::string& session_name);
std::optional<RelaySession> ReadCreateSessionReply(const std::string& body);
HttpRequest MakeEndSessionRequest(const std::string& access_token, const std::string& session_id);
HttpRequest MakeGuestInviteRequest(const std::string& access_token, const std::string& session_id);
HttpRequest MakeDeciderInviteRequest(const std::string& access_token, const std::string& session_id,
                                     const std::string& email);
HttpRequest MakeNoteTakerInviteRequest(const std::string& access_token, const std::string& session_id);
// The invitation link, when it is an https:// (or test-relay) join address.
std::optional<std::string> ReadInviteReply(const std::string& body);
