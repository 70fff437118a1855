/*
 * Carries a Google sign-in from the browser's address to a stored session. The caller makes a
 * verifier, puts its challenge into the authorisation address, and later passes the returned code
 * with that same verifier to ExchangeGoogleCode, which fetches the token, the profile and the
 * contacts in turn. The history functions turn the resulting session into lines of text and back,
 * sealing the values through net/sso_protection. Answers from the network are parsed without
 * exceptions, so a malformed one ends as an empty value or a message.
 */
#include "net/sso_sign_in.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/rand.h>
#include <openssl/sha.h>

#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "foundation/base64.h"
#include "foundation/text.h"
#include "foundation/url_helpers.h"
#include "net/http_url.h"
#include "net/one_shot_request.h"
#include "net/sso_protection.h"
#include "platform/files.h"
#include "settings/interface_state_identity.h"

namespace {

using nlohmann::json;

// The largest file that is read back: 65536 bytes pass, 65537 are refused.
constexpr std::size_t kLargestHistory = 64 * 1024;
constexpr const char* kScopes = "openid email profile https://www.googleapis.com/auth/contacts.readonly";

// None without a profile folder: nothing of a sign-in is kept then.
std::string HistoryPath(const std::string& folder) {
    return folder.empty() ? std::string() : folder + "/" + kSsoHistoryFileName;
}

// A line of the file; CR LF lines (a file carried over from another system) lose their CR.
std::string NextLine(std::istringstream& in) {
    // Past the end of the text getline leaves the line empty, so a short file reads as empty
    // values rather than failing.
    std::string line;
    std::getline(in, line);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

// Unset and empty variables count alike. An accepted value is returned exactly as written, not
// rebuilt from its parsed parts.
std::string SettingOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return fallback;
    const HttpUrl url = ParseHttpUrl(value);
    // A setting may move the provider to a studio's own https host or to this
    // machine; never to a plain-http host elsewhere, where the code would travel in clear.
    if (!url.ok || (url.scheme != "https" && !IsLoopbackHost(url.host))) return fallback;
    return value;
}

// Only the value is encoded, so names must be plain literals. The encoding keeps an "&" or "="
// inside a value from splitting the form.
std::string FormField(const std::string& name, const std::string& value) {
    return name + "=" + PercentEncodeUnreserved(value);
}

// The line end belongs to the header text that the request function is given.
std::string BearerHeader(const std::string& token) { return "Authorization: Bearer " + token + "\r\n"; }

// A text member, "" when absent or of another kind.
std::string TextOf(const json& value, const char* key) {
    if (!value.is_object()) return {};
    const auto found = value.find(key);
    return found != value.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Google's error answers: {"error": "invalid_grant", "error_description": ...}
// from the token endpoint, {"error": {"message": ...}} from the APIs.
std::string ProviderError(const json& answer) {
    // The contains test must come first: indexing a const object with a missing key is undefined
    // in nlohmann::json. A parse that failed is not an object and ends here too, so "" means that
    // no error was reported.
    if (!answer.is_object() || !answer.contains("error")) return {};
    const json& error = answer["error"];
    if (error.is_string()) return error.get<std::string>();
    // The short "status" is preferred over the longer "message". Callers pass either one through
    // SafeProviderWord before showing it.
    if (error.is_object()) return TextOf(error, "status").empty() ? TextOf(error, "message") : TextOf(error, "status");
    return "error";
}

}  // namespace

std::string SafeProviderWord(const std::string& text) {
    std::string word;
    // Characters that do not fit are skipped, not replaced: "invalid grant!" becomes
    // "invalidgrant". The cast is needed because isalnum is undefined for negative values.
    for (const char c : text)
        if ((std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-') && word.size() < 64) word += c;
    return word.empty() ? "error" : word;
}

std::string SsoHistoryText(const SsoSession& sign_in, const std::optional<std::string>& key) {
    // The line feed is added even when the value is empty, so each value keeps its line number and
    // the reader can go by position.
    auto line = [&](const std::string& value) { return (key ? ProtectSsoData(*key, value) : std::string()) + "\n"; };
    // This order is the file format, and ParseSsoHistory must read in the same one. The first line
    // stays unsealed, so the signed-in mark can be read without a key.
    return std::string(sign_in.signed_in ? "1" : "0") + "\n" + line(sign_in.email) + line(sign_in.display_name) +
           line(sign_in.provider) + line(sign_in.identity_label) + line(sign_in.access_token) +
           line(sign_in.client_id) + line(sign_in.client_secret);
}

SsoSession ParseSsoHistory(const std::string& text, const std::optional<std::string>& key) {
    SsoSession sign_in;
    std::istringstream in(text);
    const std::string first = NextLine(in);
    // Each call consumes one line, so the order of the assignments below decides which value goes
    // where.
    auto next = [&] { return UnprotectSsoData(key, NextLine(in)); };
    // A signed-out record gives back only its e-mail, even if later lines hold values. An empty
    // text lands here as well and yields a blank session.
    if (first != "1") {
        sign_in.email = next();
        return sign_in;
    }
    sign_in.signed_in = true;
    sign_in.email = next();
    // Cleaned after opening, since the sealed form says nothing about whether the text inside is
    // valid UTF-8.
    sign_in.display_name = SanitizeUtf8(next());
    sign_in.provider = next();
    sign_in.identity_label = next();
    sign_in.access_token = next();
    sign_in.client_id = next();
    sign_in.client_secret = next();
    return sign_in;
}

bool WriteSsoHistoryFile(const std::string& profile_folder, const SsoSession& sign_in,
                         const std::optional<std::string>& key) {
    if (profile_folder.empty()) return true;  // a run without a profile keeps no sign-in
    return ReplaceFileDurably(HistoryPath(profile_folder), SsoHistoryText(sign_in, key), FileAccess::OwnerOnly)
        .Succeeded();
}

std::optional<SsoSession> ReadSsoHistoryFile(const std::string& profile_folder, const std::optional<std::string>& key) {
    // O_NOFOLLOW refuses a symbolic link as the file itself, and O_NONBLOCK keeps a FIFO of that
    // name from hanging the open. An empty folder gives an empty path, which fails to open.
    const int fd = ::open(HistoryPath(profile_folder).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat facts {};
    // The checks use the open descriptor, so they describe the very file that is read, even if the
    // name is pointed elsewhere meanwhile.
    if (::fstat(fd, &facts) != 0 || !S_ISREG(facts.st_mode) || facts.st_uid != ::geteuid() ||
        facts.st_size > static_cast<off_t>(kLargestHistory)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string text(static_cast<std::size_t>(facts.st_size), '\0');
    std::size_t done = 0;
    // One read may return fewer bytes than asked, so the loop continues from where the last one
    // stopped.
    while (done < text.size()) {
        const ssize_t got = ::read(fd, text.data() + done, text.size() - done);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    text.resize(done);
    return ParseSsoHistory(text, key);
}

std::vector<SsoContact> OfferedContacts(const std::vector<SsoContact>& contacts, std::string_view typed,
                                        std::size_t most) {
    std::vector<SsoContact> offered;
    // Needed because an empty search text is found in each name, which would offer the start of
    // the whole list.
    if (typed.empty()) return offered;
    const std::string wanted = ToLowerAscii(typed);
    for (const SsoContact& contact : contacts) {
        if (offered.size() >= most) break;
        if (ToLowerAscii(contact.name).find(wanted) != std::string::npos ||
            ToLowerAscii(contact.email).find(wanted) != std::string::npos)
            offered.push_back(contact);
    }
    return offered;
}

std::optional<std::vector<SsoContact>> ParseSsoContacts(const std::string& body) {
    if (body.empty()) return std::nullopt;
    const json root = json::parse(body, nullptr, false);
    // A missing list gives nothing, while an empty array gives an empty list; callers can tell
    // "not usable" from "no contacts".
    if (!root.is_object() || !root.contains("connections")) return std::nullopt;
    const json& connections = root["connections"];
    if (!connections.is_array()) return std::nullopt;
    std::vector<SsoContact> contacts;
    for (const json& person : connections) {
        if (!person.is_object()) continue;
        // "Contact" stands in when a person has no display name.
        SsoContact contact{"Contact", ""};
        const auto names = person.find("names");
        if (names != person.end() && names->is_array() && !names->empty() && (*names)[0].is_object() &&
            (*names)[0].contains("displayName")) {
            // A missing name is tolerated, but one of the wrong type rejects the whole answer,
            // including contacts already gathered. The e-mail below follows the same rule.
            if (!(*names)[0]["displayName"].is_string()) return std::nullopt;
            contact.name = (*names)[0]["displayName"].get<std::string>();
        }
        const auto emails = person.find("emailAddresses");
        if (emails != person.end() && emails->is_array() && !emails->empty() && (*emails)[0].is_object() &&
            (*emails)[0].contains("value")) {
            if (!(*emails)[0]["value"].is_string()) return std::nullopt;
            contact.email = (*emails)[0]["value"].get<std::string>();
        }
        // People without an e-mail are left out.
        if (!contact.email.empty()) contacts.push_back(std::move(contact));
    }
    return contacts;
}

GoogleEndpoints GoogleEndpointsFromSettings() {
    return {SettingOr("DOVRANE_GOOGLE_AUTH_URL", "https://accounts.google.com/o/oauth2/v2/auth"),
            SettingOr("DOVRANE_GOOGLE_TOKEN_URL", "https://oauth2.googleapis.com/token"),
            SettingOr("DOVRANE_GOOGLE_USERINFO_URL", "https://openidconnect.googleapis.com/v1/userinfo"),
            SettingOr("DOVRANE_GOOGLE_PEOPLE_URL", "https://people.googleapis.com")};
}

std::string MakePkceVerifier() {
    unsigned char random[32];
    if (RAND_bytes(random, sizeof random) != 1) return {};
    // 32 bytes are ten groups of three, giving 40 characters, and two bytes over, giving 3 more:
    // 43 without padding.
    return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(random), sizeof random));
}

std::string PkceChallenge(const std::string& verifier) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // The hash covers the verifier's text as it is later sent, not the random bytes behind it; the
    // provider repeats this calculation to compare.
    SHA256(reinterpret_cast<const unsigned char*>(verifier.data()), verifier.size(), digest);
    return Base64UrlEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

std::string GoogleAuthorizationUrl(const GoogleEndpoints& endpoints, const std::string& client_id,
                                   const std::string& redirect_uri, const std::string& state,
                                   const std::string& code_challenge, const std::string& login_hint) {
    // An endpoint that already has a query is extended with "&" instead of a second "?".
    std::string url = endpoints.authorization + (endpoints.authorization.find('?') == std::string::npos ? "?" : "&");
    url += FormField("client_id", client_id) + "&" + FormField("redirect_uri", redirect_uri) + "&response_type=code&" +
           FormField("scope", kScopes) + "&" + FormField("state", state) + "&" +
           FormField("code_challenge", code_challenge) + "&code_challenge_method=S256";
    if (!login_hint.empty()) url += "&" + FormField("login_hint", login_hint);
    return url;
}

GoogleSignInResult ExchangeGoogleCode(const GoogleEndpoints& endpoints, const std::string& client_id,
                                      const std::string& client_secret, const std::string& code,
                                      const std::string& redirect_uri, const std::string& verifier) {
    GoogleSignInResult result;
    // The redirect address must equal the one in the authorisation address, and the verifier must
    // be the one its challenge was made from, or the provider refuses the code.
    std::string form = FormField("grant_type", "authorization_code") + "&" + FormField("code", code) + "&" +
                       FormField("client_id", client_id) + "&" + FormField("redirect_uri", redirect_uri) + "&" +
                       FormField("code_verifier", verifier);
    if (!client_secret.empty()) form += "&" + FormField("client_secret", client_secret);
    const json tokens = json::parse(
        WinHttpRequest("POST", endpoints.token, "Content-Type: application/x-www-form-urlencoded\r\n", form), nullptr,
        false);
    const std::string access_token = TextOf(tokens, "access_token");
    // Without a token there are two cases: a reported error is named in the message, while an
    // empty or unreadable answer counts as no answer.
    if (access_token.empty()) {
        const std::string error = ProviderError(tokens);
        result.message = error.empty() ? "Google did not answer the sign-in. Check the network and sign in again."
                                       : "Google refused the sign-in (" + SafeProviderWord(error) + "). Sign in again.";
        return result;
    }
    const json profile =
        json::parse(WinHttpRequest("GET", endpoints.userinfo, BearerHeader(access_token), ""), nullptr, false);
    const std::string email = TrimIdentityField(TextOf(profile, "email"));
    if (email.empty()) {
        const std::string error = ProviderError(profile);
        result.message = error.empty()
                             ? "Google did not give the account's e-mail address. Sign in again."
                             : "Google refused the account's profile (" + SafeProviderWord(error) + "). Sign in again.";
        return result;
    }
    result.ok = true;
    // The values are matched by position, so this list must follow the member order of SsoSession.
    result.sign_in = {true,
                      email,
                      SanitizeUtf8(TextOf(profile, "name")),
                      kGoogleProvider,
                      kGoogleIdentityLabel,
                      access_token,
                      client_id,
                      client_secret};
    // Contacts are optional: if they cannot be fetched, the sign-in still succeeds with an empty
    // list.
    result.contacts = FetchSsoContacts(endpoints, access_token).value_or(std::vector<SsoContact>{});
    return result;
}

std::optional<std::vector<SsoContact>> FetchSsoContacts(const GoogleEndpoints& endpoints,
                                                        const std::string& access_token) {
    if (access_token.empty()) return std::nullopt;
    // Trailing slashes are dropped because the path added below begins with one.
    std::string origin = endpoints.people;
    while (!origin.empty() && origin.back() == '/') origin.pop_back();
    return ParseSsoContacts(
        WinHttpRequest("GET", origin + "/v1/people/me/connections?personFields=names,emailAddresses&pageSize=100",
                       BearerHeader(access_token), ""));
}
