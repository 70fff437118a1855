/*
 * Turns an e-mail address and a typed code into a sign-in token, and that token into text for the
 * credential store and back. The steps are a code request, a verify request and ReadSignInReply,
 * which makes an absolute end time from the relay's relative lifetime. SignInTokenJson and
 * ParseSignInToken must agree on member names and types, or a kept sign-in no longer reads back.
 * The current time comes in as an argument and no state is held here.
 */
#include "online/relay/relay_sign_in.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "net/credential_store.h"
#include "net/request_helpers.h"
#include "online/relay/relay_requests.h"
#include "foundation/fnv1a.h"
#include "foundation/json_text.h"
#include "foundation/text.h"

bool SignInUsable(const SignInToken& token, int64_t now_s) {
    // With expires_at 1000 the token is usable at 879 and no longer at 880.
    // OnlineReview::CurrentAccessToken applies the same margin, so the two must change together.
    return !token.access_token.empty() && now_s < token.expires_at - 120;
}

bool IsPlausibleEmail(const std::string& email) {
    const size_t at = email.find('@');
    if (email.empty() || email.size() > 254 || at == 0 || at == std::string::npos) return false;
    if (email.find('@', at + 1) != std::string::npos || email.find_first_of(" \t\r\n") != std::string::npos)
        return false;
    const std::string domain = email.substr(at + 1);
    return !domain.empty() && domain.find('.') != std::string::npos && domain.front() != '.' && domain.back() != '.';
}

HttpRequest MakeEmailCodeRequest(const std::string& email) {
    // The last argument is the access token, empty because no sign-in exists at this step.
    return MakeBearerJsonPost("/api/v1/auth/email/start", {{"email", email}}, "");
}

bool ReadEmailCodeReply(const std::string& body, std::string& sent_to) {
    const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object() || RelayTextMember(reply, "status") != "ok") return false;
    // Written on success alone; after a false return the caller's text is as it was.
    sent_to = RelayTextMember(reply, "sent_to");
    return true;
}

HttpRequest MakeEmailVerifyRequest(const std::string& email, const std::string& code) {
    return MakeBearerJsonPost("/api/v1/auth/email/verify", {{"email", email}, {"code", code}}, "");
}

std::optional<SignInToken> ReadSignInReply(const std::string& body, int64_t now_s, const std::string& email) {
    const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object()) return std::nullopt;
    SignInToken token;
    token.access_token = RelayTextMember(reply, "access_token");
    if (token.access_token.empty()) return std::nullopt;
    // Used when "expires_in" is missing or no integer, so the text "3600" counts as missing too:
    // 28800 s is 8 hours. A lifetime of zero or less ends the token at now_s, which SignInUsable
    // refuses from the start.
    int64_t lifetime = 28800;
    if (auto e = reply.find("expires_in"); e != reply.end() && e->is_number_integer()) lifetime = e->get<int64_t>();
    token.expires_at = lifetime > 0 ? now_s + lifetime : now_s;
    token.email = RelayTextMember(reply, "email");
    // The address the user typed stands in when the relay names none.
    if (token.email.empty()) token.email = email;
    token.account_id = RelayTextMember(reply, "account_id");
    token.studio_name = RelayTextMember(reply, "studio_name");
    return token;
}

std::string SignInTokenJson(const SignInToken& token) {
    // The text holds the access token in the clear, so it belongs in the credential store and not
    // in a log line.
    return JsonText(nlohmann::json{{"access_token", token.access_token},
                                   {"account_id", token.account_id},
                                   {"email", token.email},
                                   {"expires_at", token.expires_at},
                                   {"studio_name", token.studio_name}});
}

std::optional<SignInToken> ParseSignInToken(const std::string& text) {
    const nlohmann::json kept = nlohmann::json::parse(text, nullptr, false);
    if (!kept.is_object()) return std::nullopt;
    const auto access = kept.find("access_token");
    const auto expires = kept.find("expires_at");
    // Stricter than ReadSignInReply: a kept text without an end time is refused, since the moment
    // of issue is unknown here and no default could be counted from it. The other members may be
    // absent and read as empty.
    if (access == kept.end() || !access->is_string() || expires == kept.end() || !expires->is_number_integer())
        return std::nullopt;
    SignInToken token;
    token.access_token = access->get<std::string>();
    if (token.access_token.empty()) return std::nullopt;
    token.expires_at = expires->get<int64_t>();
    token.email = RelayTextMember(kept, "email");
    token.account_id = RelayTextMember(kept, "account_id");
    token.studio_name = RelayTextMember(kept, "studio_name");
    return token;
}

// The credential store keeps the names made from it: the start value never changes.
constexpr uint64_t kPathFingerprintStart = 0x14650fb0739d0383ull;

std::string PathFingerprint(const std::string& text) {
    // Letter case and slash direction are evened out first, so "C:\Data" and "c:/data" give one
    // fingerprint. Changing these steps would change the target names and leave entries kept under
    // the old ones unfound.
    std::string key = ToLowerAscii(text);
    std::replace(key.begin(), key.end(), '\\', '/');
    const uint64_t value = Fnv1aAppendText(kPathFingerprintStart, key);
    // Sixteen hex digits and the closing null; zero padding keeps the length the same for small
    // values.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
    return hex;
}

std::string RelayCredentialTarget(const std::string& base_url, const std::string& profile) {
    std::string target = "DovraneReview/relay/" + RelayHostOf(base_url);
    if (!profile.empty()) target += "/profile-" + PathFingerprint(profile);
    return target;
}

KeptSignIn ReadKeptSignIn(CredentialStore& store, const std::string& target, int64_t now_s, SignInToken& token) {
    // With another backend the store is not read at all, and the user counts as not signed in.
    if (store.Backend() != CredentialBackend::SecretService) return KeptSignIn::none;
    std::string message;
    const std::optional<std::string> secret = store.Read(target, kRelayTokenUser, message);
    const std::optional<SignInToken> parsed = secret ? ParseSignInToken(*secret) : std::nullopt;
    // No stored text and text that does not parse both end here as none, with `token` untouched;
    // `message` is not passed on.
    if (!parsed) return KeptSignIn::none;
    token = *parsed;
    return SignInUsable(token, now_s) ? KeptSignIn::usable : KeptSignIn::expired;
}
