#pragma once
// The enterprise sign-in (Keycloak or Authentik) over OpenID Connect: the
// server's discovery document, the password grant with a one-time code as
// its second step, and the check of the ID token it answers with (RS256
// signature against the server's published keys, issuer, audience, expiry).
// Only a token that passes names the seat. No password, code or token is
// ever put in a message or a log line. Blocking: run off the main thread.
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

// The studio's server as "session_config.json" names it
// ("enterprise_sso_issuer", "enterprise_sso_client_id").
struct EnterpriseServer {
    std::string issuer;
    std::string client_id;
    bool Named() const { return !issuer.empty() && !client_id.empty(); }
};

// Empty when the issuer may be spoken to: https, or http to this machine only.
std::string EnterpriseIssuerProblem(std::string_view issuer);

struct EnterpriseSignInResult {
    enum class Outcome { SignedIn, SecondFactor, Failed };
    Outcome outcome = Outcome::Failed;
    std::string message;       // for the user; never holds a secret
    std::string access_token;  // SignedIn
    std::string mfa_token;     // SecondFactor: the server's handle for the code step
};

// Signs in with the user's name and password; a server that asks for the
// second factor answers "mfa_required" with a handle for the code step.
EnterpriseSignInResult SignInWithPassword(const EnterpriseServer& server, const std::string& user_name,
                                          const std::string& password);
// The code step: the handle of the first step and the six-digit code.
EnterpriseSignInResult FinishWithSecondFactor(const EnterpriseServer& server, const std::string& mfa_token,
                                              const std::string& code);

// Empty when the compact JWS `id_token` is an RS256 token signed by a key of
// `jwks` ({"keys": [...]}) and its claims name `issuer`, hold `client_id` as
// its audience (and as "azp" when there are several) and are current at
// `now` (seconds since the epoch; a minute's leeway for clocks); else what is
// wrong, in a few words.
std::string CheckIdToken(const std::string& id_token, const nlohmann::json& jwks, const std::string& issuer,
                         const std::string& client_id, int64_t now);

// The first character in upper case by the simple mapping of Latin, Greek,
// Cyrillic, Armenian and full-width letters; the rest unchanged. Ill-formed
// UTF-8 is mended first.
std::string CapitalizeFirstLetter(std::string_view text);

// The account name of an enterprise user name: the part before the first
// "@" (the whole name without one), first letter capitalised.
std::string EnterpriseAccountName(std::string_view user_name);
