/*
 * Builds the requests for a review's session and invitations and reads the replies, sending
 * nothing itself. Each builder puts the caller's access token into a request whose URL is a bare
 * path; the base address is joined at sending. The session id read from the create reply is what
 * the end and invite builders take later. Both readers give nullopt unless their reply passes the
 * checks, so a caller gets no session without an id, a join address and a host token.
 */
#include "online/relay/relay_sessions.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "online/relay/relay_requests.h"
#include "net/request_helpers.h"

namespace {

// Searching backwards from position 0 can match at the very start alone, so the rest of a long
// text is not scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// A plain address is accepted only for a test relay on 127.0.0.1: the host must
// end right there, so "127.0.0.1.example.com" does not pass for it.
bool IsTestRelayAddress(const std::string& url, const std::string& scheme) {
    const std::string prefix = scheme + "://127.0.0.1";
    if (!StartsWith(url, prefix.c_str())) return false;
    return url.size() == prefix.size() || url[prefix.size()] == ':' || url[prefix.size()] == '/';
}

HttpRequest Bearer(const std::string& method, const std::string& path, const std::string& token) {
    HttpRequest request;
    request.method = method;
    request.url = path;
    request.headers.emplace_back("Authorization", "Bearer " + token);
    return request;
}

}  // namespace

bool IsRelaySessionId(const std::string& id) {
    // The length test runs first, so begin() + 5 stays inside the text. "SESS-A" is the shortest
    // id accepted; "SESS-" fails on length. The c < 128 test keeps isalnum to ASCII whatever the
    // locale, and the id can then go into a URL path without escaping.
    return id.size() >= 6 && id.size() <= 64 && StartsWith(id, "SESS-") &&
           std::all_of(id.begin() + 5, id.end(), [](unsigned char c) { return c < 128 && std::isalnum(c); });
}

HttpRequest MakeCreateSessionRequest(const std::string& access_token, const std::string& session_name) {
    nlohmann::json body = {{"close_previous", true}};
    // A name with nothing left after cleaning is omitted from the body instead of being sent as
    // "".
    const std::string name = CleanOneLineText(session_name, 128);
    if (!name.empty()) body["name"] = name;
    return MakeBearerJsonPost("/api/v1/sessions", body, access_token);
}

std::optional<RelaySession> ReadCreateSessionReply(const std::string& body) {
    // With exceptions turned off, malformed text gives a discarded value that is no object, so it
    // leaves by the same exit as a JSON array or number.
    const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object()) return std::nullopt;
    // Filled by position: all four members are strings, so reordering them in RelaySession would
    // swap values without a compile error.
    RelaySession session{RelayTextMember(reply, "session_id"), RelayTextMember(reply, "name"),
                         RelayTextMember(reply, "ws_url"), RelayTextMember(reply, "host_token")};
    // The top-level "ws_url" wins; the list is searched only when that is empty. The first host
    // link of kind relay ends the search, even if its own address is empty, and the check below
    // then refuses the reply.
    if (const auto links = reply.find("links"); session.ws_url.empty() && links != reply.end() && links->is_array()) {
        for (const auto& link : *links) {
            if (link.is_object() && RelayTextMember(link, "role") == "host" &&
                RelayTextMember(link, "kind") == "relay") {
                session.ws_url = RelayTextMember(link, "link");
                break;
            }
        }
    }
    // Addresses from either source meet the same test here. A missing name does not make the reply
    // fail.
    const bool join_ok = StartsWith(session.ws_url, "wss://") || IsTestRelayAddress(session.ws_url, "ws");
    if (!IsRelaySessionId(session.session_id) || session.host_token.empty() || !join_ok) return std::nullopt;
    return session;
}

HttpRequest MakeEndSessionRequest(const std::string& access_token, const std::string& session_id) {
    HttpRequest request = Bearer("DELETE", "/api/v1/sessions/" + session_id, access_token);
    // The request has no body, so it names no content type either.
    request.content_type.clear();
    return request;
}

HttpRequest MakeGuestInviteRequest(const std::string& access_token, const std::string& session_id) {
    return MakeBearerJsonPost("/api/v1/sessions/" + session_id + "/invites",
                              {{"role", "web"}, {"display_name", "Guest"}}, access_token);
}

HttpRequest MakeDeciderInviteRequest(const std::string& access_token, const std::string& session_id,
                                     const std::string& email) {
    return MakeBearerJsonPost("/api/v1/sessions/" + session_id + "/invites",
                              {{"role", "web"}, {"display_name", "Decider"}, {"email", email}}, access_token);
}

HttpRequest MakeNoteTakerInviteRequest(const std::string& access_token, const std::string& session_id) {
    return MakeBearerJsonPost("/api/v1/sessions/" + session_id + "/invites",
                              {{"role", "web"}, {"display_name", "Note-taker"}, {"notes", true}}, access_token);
}

std::optional<std::string> ReadInviteReply(const std::string& body) {
    const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object()) return std::nullopt;
    // An absent or non-text "web_url" reads as empty and fails the scheme test below.
    const std::string link = RelayTextMember(reply, "web_url");
    const bool scheme_ok = StartsWith(link, "https://") || IsTestRelayAddress(link, "http");
    if (!scheme_ok || link.find("/join/") == std::string::npos) return std::nullopt;
    return link;
}
