#pragma once
// The Google Workspace sign-in's records and the steps that do not draw:
// the history file that keeps it across restarts, the provider's addresses
// (settings, so a studio or a test can point them elsewhere), the
// authorisation address with PKCE, the code exchange, the account's profile
// and its first page of contacts. Every secret in the history file is in the
// protected text form; without a key those lines stay empty.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SsoSession {
    bool signed_in = false;
    std::string email;
    std::string display_name;
    std::string provider;        // "Google API", "Keycloak" or "Authentik"
    std::string identity_label;  // "Google Workspace" or "Enterprise SSO"
    std::string access_token;
    std::string client_id;
    std::string client_secret;
    bool operator==(const SsoSession&) const = default;
};

struct SsoContact {
    std::string name;
    std::string email;
    bool operator==(const SsoContact&) const = default;
};

// The contacts offered for the address being typed: at most `most`, in the
// list's order, whose name or e-mail holds it (letters of either case alike).
// Empty while nothing is typed.
std::vector<SsoContact> OfferedContacts(const std::vector<SsoContact>& contacts, std::string_view typed,
                                        std::size_t most = 5);

// A provider's error code cut to a short word (letters, digits, "_", "-"; at
// most 64), "error" when none is left: only such a word goes into a message,
// never the provider's answer itself.
std::string SafeProviderWord(const std::string& text);

inline constexpr const char* kGoogleProvider = "Google API";
inline constexpr const char* kGoogleIdentityLabel = "Google Workspace";
inline constexpr const char* kEnterpriseIdentityLabel = "Enterprise SSO";
inline constexpr const char* kSsoHistoryFileName = "sso_history.txt";

// The eight lines of "sso_history.txt"; lines 2 to 8 protected with `key`,
// empty when there is no key.
std::string SsoHistoryText(const SsoSession& sign_in, const std::optional<std::string>& key);
SsoSession ParseSsoHistory(const std::string& text, const std::optional<std::string>& key);
// Written owner-only: a 0600 ".tmp", flushed to disk, renamed over the file.
bool WriteSsoHistoryFile(const std::string& profile_folder, const SsoSession& sign_in,
                         const std::optional<std::string>& key);
// Nothing when the file is missing, is not a regular file of this user, or cannot be read.
std::optional<SsoSession> ReadSsoHistoryFile(const std::string& profile_folder, const std::optional<std::string>& key);

// The contacts of a People API "connections" answer; nothing when the answer
// is not usable or has no "connections" (the list then stays as it was).
std::optional<std::vector<SsoContact>> ParseSsoContacts(const std::string& body);

struct GoogleEndpoints {
    std::string authorization;  // the browser's page
    std::string token;
    std::string userinfo;
    std::string people;  // origin of the People API
};
// Google's own, each replaced by its setting when that is an https address or
// a loopback one: DOVRANE_GOOGLE_AUTH_URL, DOVRANE_GOOGLE_TOKEN_URL,
// DOVRANE_GOOGLE_USERINFO_URL, DOVRANE_GOOGLE_PEOPLE_URL.
GoogleEndpoints GoogleEndpointsFromSettings();

// A fresh PKCE verifier (43 characters) and its S256 challenge; "" when the
// random source failed.
std::string MakePkceVerifier();
std::string PkceChallenge(const std::string& verifier);

std::string GoogleAuthorizationUrl(const GoogleEndpoints& endpoints, const std::string& client_id,
                                   const std::string& redirect_uri, const std::string& state,
                                   const std::string& code_challenge, const std::string& login_hint);

// What a finished code exchange gives: the account, or a message for the
// user (never holding the code or a token).
struct GoogleSignInResult {
    bool ok = false;
    std::string message;
    SsoSession sign_in;
    std::vector<SsoContact> contacts;
};
GoogleSignInResult ExchangeGoogleCode(const GoogleEndpoints& endpoints, const std::string& client_id,
                                      const std::string& client_secret, const std::string& code,
                                      const std::string& redirect_uri, const std::string& verifier);

// The first page of contacts, or nothing (FetchSsoContacts's request).
std::optional<std::vector<SsoContact>> FetchSsoContacts(const GoogleEndpoints& endpoints,
                                                        const std::string& access_token);
