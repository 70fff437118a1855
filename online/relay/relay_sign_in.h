#pragma once
// Signing in to the relay with an e-mail code, and keeping the sign-in
// between runs in the desktop keyring (never in a plain file).
#include <cstdint>
#include <optional>
#include <string>

#include "net/http_types.h"

class CredentialStore;

struct SignInToken {
    std::string access_token;
    std::string email;
    std::string account_id;
    std::string studio_name;
    int64_t expires_at = 0;  // Unix seconds
};

// Usable until two minutes before it ends.
bool SignInUsable(const SignInToken& token, int64_t now_s);
bool IsPlausibleEmail(const std::string& email);

HttpRequest MakeEmailCodeRequest(const std::string& email);
// False when the reply is no {"status":"ok"} object; `sent_to` may be empty.
bool ReadEmailCodeReply(const std::string& body, std::string& sent_to);
HttpRequest MakeEmailVerifyRequest(const std::string& email, const std::string& code);
std::optional<SignInToken> ReadSignInReply(const std::string& body, int64_t now_s, const std::string& email);

std::string SignInTokenJson(const SignInToken& token);
std::optional<SignInToken> ParseSignInToken(const std::string& text);
std::string PathFingerprint(const std::string& text);
// "DovraneReview/relay/<host>", with "/profile-<fingerprint>" while a test relay is named.
std::string RelayCredentialTarget(const std::string& base_url, const std::string& profile);
inline constexpr const char* kRelayTokenUser = "user-token";

enum class KeptSignIn { usable, expired, none };
// Reads the kept token; `token` is filled for usable and expired.
KeptSignIn ReadKeptSignIn(CredentialStore& store, const std::string& target, int64_t now_s, SignInToken& token);
