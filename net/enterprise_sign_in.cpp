/*
 * Signs a user in to an OpenID Connect server with a password, and with a one-time code when the
 * server asks for one. Both entry points build the tail of a form and hand it to one path: check
 * the issuer's address, fetch the discovery document, post the form, read the answer. Tokens count
 * only after the ID token has passed its signature and claim checks. The first problem met ends
 * the attempt and becomes the result's message. A second-factor answer carries an mfa_token, which
 * the caller must bring back with the code.
 */
#include "net/enterprise_sign_in.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>

#include <algorithm>
#include <cctype>
#include <ctime>
#include <optional>
#include <vector>
#include <memory>

#include <nlohmann/json.hpp>

#include "foundation/base64.h"
#include "foundation/text.h"
#include "foundation/url_helpers.h"
#include "net/http_url.h"
#include "net/one_shot_request.h"
#include "net/sso_sign_in.h"

namespace enterprise_parts {
namespace {

using nlohmann::json;
using Outcome = EnterpriseSignInResult::Outcome;

// How far this machine's clock and the server's may disagree, in either direction.
constexpr int64_t kClockLeewaySeconds = 60;
constexpr int kSmallestRsaBits = 2048;
constexpr const char* kFormHeader = "Content-Type: application/x-www-form-urlencoded\r\n";
constexpr const char* kSecondFactorGrant = "http://auth0.com/oauth/grant-type/mfa-otp";

// A missing key, a value that is not text and a parent that is not an object all read as empty, so
// callers need one test and a wrong type throws nothing.
std::string TextOf(const json& value, const char* key) {
    if (!value.is_object()) return {};
    const auto found = value.find(key);
    return found != value.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The value alone is encoded, so a password holding "&" or "=" stays one field. Names go in as
// they are and must be plain words.
std::string FormField(const std::string& name, const std::string& value) { return name + "=" + PercentEncode(value); }

// A form that carries a password or code is wiped once sent.
struct WipedText {
    std::string text;
    // Runs on every way out of the scope. A memset on memory about to be freed may be optimised
    // away; OPENSSL_cleanse is not.
    ~WipedText() { OPENSSL_cleanse(text.data(), text.size()); }
};

// Maps the URL alphabet back to the standard one. It adds no "=" padding, which the parts of a JWT
// leave out.
std::string Base64UrlDecode(std::string_view text) {
    std::string standard(text);
    for (char& c : standard) c = c == '-' ? '+' : c == '_' ? '/' : c;
    return Base64Decode(standard);
}

// A key's or claim's whole number; a float or text reads as nothing.
std::optional<int64_t> WholeNumber(const json& claims, const char* key) {
    const auto found = claims.find(key);
    if (found == claims.end() || !found->is_number_integer()) return std::nullopt;
    return found->get<int64_t>();
}

using PublicKey = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// Builds a public key from a JWK's modulus and exponent, both big-endian numbers in base64url. A
// missing part, a modulus under 2048 bits or an OpenSSL failure gives a null key, which the caller
// passes over.
PublicKey RsaKeyOf(const json& jwk) {
    PublicKey none(nullptr, EVP_PKEY_free);
    const std::string n = Base64UrlDecode(TextOf(jwk, "n"));
    const std::string e = Base64UrlDecode(TextOf(jwk, "e"));
    // The usual exponent 65537 takes three bytes; more than eight are refused.
    if (n.empty() || e.empty() || e.size() > 8) return none;
    std::unique_ptr<BIGNUM, decltype(&BN_free)> bn_n(
        BN_bin2bn(reinterpret_cast<const unsigned char*>(n.data()), static_cast<int>(n.size()), nullptr), BN_free);
    std::unique_ptr<BIGNUM, decltype(&BN_free)> bn_e(
        BN_bin2bn(reinterpret_cast<const unsigned char*>(e.data()), static_cast<int>(e.size()), nullptr), BN_free);
    std::unique_ptr<OSSL_PARAM_BLD, decltype(&OSSL_PARAM_BLD_free)> build(OSSL_PARAM_BLD_new(), OSSL_PARAM_BLD_free);
    if (!bn_n || !bn_e || !build || BN_num_bits(bn_n.get()) < kSmallestRsaBits ||
        OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_N, bn_n.get()) != 1 ||
        OSSL_PARAM_BLD_push_BN(build.get(), OSSL_PKEY_PARAM_RSA_E, bn_e.get()) != 1)
        return none;
    // Until this call copies them, the builder only points to the two numbers, so `bn_n` and
    // `bn_e` must still be alive here.
    std::unique_ptr<OSSL_PARAM, decltype(&OSSL_PARAM_free)> params(OSSL_PARAM_BLD_to_param(build.get()),
                                                                   OSSL_PARAM_free);
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> context(
        EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr), EVP_PKEY_CTX_free);
    EVP_PKEY* key = nullptr;
    if (!params || !context || EVP_PKEY_fromdata_init(context.get()) != 1 ||
        EVP_PKEY_fromdata(context.get(), &key, EVP_PKEY_PUBLIC_KEY, params.get()) != 1)
        return none;
    return PublicKey(key, EVP_PKEY_free);
}

// OpenSSL's default padding for an RSA key is PKCS#1 v1.5, which together with SHA-256 is RS256.
// Only 1 means a match; zero and negative results are mismatches and errors.
bool SignatureHolds(EVP_PKEY* key, std::string_view signed_part, const std::string& signature) {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    return context && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key) == 1 &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                            reinterpret_cast<const unsigned char*>(signed_part.data()), signed_part.size()) == 1;
}

// The RSA signing keys of the set that may have made a token of `kid` (all
// of them when the token names none).
std::vector<const json*> CandidateKeys(const json& jwks, const std::string& kid) {
    // The pointers lead into `jwks`, which must outlive the list.
    std::vector<const json*> keys;
    if (!jwks.is_object() || !jwks.contains("keys") || !jwks["keys"].is_array()) return keys;
    for (const json& key : jwks["keys"]) {
        if (TextOf(key, "kty") != "RSA") continue;
        // "use" and "alg" are optional in a key set: a key that leaves them out is kept, one that
        // states something else is dropped.
        if (const std::string use = TextOf(key, "use"); !use.empty() && use != "sig") continue;
        if (const std::string alg = TextOf(key, "alg"); !alg.empty() && alg != "RS256") continue;
        if (!kid.empty() && TextOf(key, "kid") != kid) continue;
        keys.push_back(&key);
    }
    return keys;
}

// Gives an empty text when the token is meant for this client. The claim may be a single name or a
// list.
std::string AudienceProblem(const json& claims, const std::string& client_id) {
    const auto aud = claims.find("aud");
    if (aud == claims.end()) return "the token names no audience";
    if (aud->is_string()) return aud->get<std::string>() == client_id ? "" : "the token is for another client";
    if (!aud->is_array() || std::find(aud->begin(), aud->end(), json(client_id)) == aud->end())
        return "the token is for another client";
    // A token for several audiences must also name this client as its authorised party: for client
    // "app", the list ["app","api"] passes only with azp "app". A list of one needs no azp.
    if (aud->size() > 1 && TextOf(claims, "azp") != client_id) return "the token is for another client";
    return {};
}

std::string TimeProblem(const json& claims, int64_t now) {
    const std::optional<int64_t> expires = WholeNumber(claims, "exp");
    if (!expires) return "the token has no expiry";
    // With exp 1000 the token still passes at 1059 and has expired at 1060.
    if (*expires + kClockLeewaySeconds <= now) return "the token has expired";
    // This claim and the next are optional but checked when present: at time 1000 a value of 1060
    // passes and 1061 does not.
    if (const std::optional<int64_t> issued = WholeNumber(claims, "iat"); issued && *issued > now + kClockLeewaySeconds)
        return "the token was issued in the future";
    if (const std::optional<int64_t> from = WholeNumber(claims, "nbf"); from && *from > now + kClockLeewaySeconds)
        return "the token is not valid yet";
    return {};
}

// The server's discovery document, checked: it must name the issuer it was
// asked for, and its endpoints may only be spoken to as the issuer is.
struct Discovery {
    std::string token_endpoint;
    std::string jwks_uri;
    // Empty when the document passed; the endpoints may be used only then.
    std::string problem;
};

Discovery Discover(const EnterpriseServer& server) {
    Discovery found;
    // Slashes at the end are cut from this copy alone, so that the address below gets a single
    // one. The comparison further down uses the issuer exactly as configured.
    std::string issuer = server.issuer;
    while (!issuer.empty() && issuer.back() == '/') issuer.pop_back();
    const json document =
        json::parse(WinHttpRequest("GET", issuer + "/.well-known/openid-configuration", "", ""), nullptr, false);
    // No answer, or one that is not JSON, parses to a discarded value and ends here.
    if (!document.is_object()) {
        found.problem = "The identity server did not answer. Check the network and the server's address.";
        return found;
    }
    if (TextOf(document, "issuer") != server.issuer) {
        found.problem = "The identity server names another issuer than the one set for this studio.";
        return found;
    }
    found.token_endpoint = TextOf(document, "token_endpoint");
    found.jwks_uri = TextOf(document, "jwks_uri");
    // The password goes to the first endpoint and the keys that vouch for the token come from the
    // second, so both are held to the issuer's own rule.
    if (!EnterpriseIssuerProblem(found.token_endpoint).empty() || !EnterpriseIssuerProblem(found.jwks_uri).empty())
        found.problem = "The identity server's endpoints are not secure addresses.";
    return found;
}

// Sets the message alone, so the outcome that EnterpriseSignInResult starts with has to mean a
// failure.
EnterpriseSignInResult Failed(std::string message) {
    EnterpriseSignInResult result;
    result.message = std::move(message);
    return result;
}

EnterpriseSignInResult ReadTokenAnswer(const EnterpriseServer& server, const Discovery& discovery,
                                       const std::string& body, bool code_step) {
    const json answer = json::parse(body, nullptr, false);
    if (!answer.is_object()) return Failed("The identity server did not answer the sign-in. Sign in again.");
    const std::string error = TextOf(answer, "error");
    // A second factor is offered only after the password step. In the code step the same answer
    // falls through to the general refusal, so a caller is not sent round again.
    if (error == "mfa_required" && !code_step && !TextOf(answer, "mfa_token").empty()) {
        EnterpriseSignInResult result;
        result.outcome = Outcome::SecondFactor;
        result.mfa_token = TextOf(answer, "mfa_token");
        return result;
    }
    // The server uses one word for a wrong password and a wrong code; `code_step` tells which was
    // sent.
    if (error == "invalid_grant")
        return Failed(code_step ? "The code was not accepted. Sign in again."
                                : "The user name or password was not accepted.");
    if (!error.empty()) return Failed("The identity server refused the sign-in (" + SafeProviderWord(error) + ").");
    const std::string access_token = TextOf(answer, "access_token");
    const std::string id_token = TextOf(answer, "id_token");
    // An access token alone is not enough, because the ID token is the one that CheckIdToken can
    // verify.
    if (access_token.empty() || id_token.empty())
        return Failed("The identity server gave no ID token: the seat was not signed in.");
    // Keys are fetched for each sign-in, so a key the server has just changed is found. If the
    // fetch fails there are no candidate keys, and the signature check refuses the token.
    const json jwks = json::parse(WinHttpRequest("GET", discovery.jwks_uri, "", ""), nullptr, false);
    const std::string problem = CheckIdToken(id_token, jwks, server.issuer, server.client_id, std::time(nullptr));
    if (!problem.empty()) return Failed("The identity server's token did not pass its check: " + problem + ".");
    EnterpriseSignInResult result;
    result.outcome = Outcome::SignedIn;
    result.access_token = access_token;
    return result;
}

EnterpriseSignInResult PostTokenRequest(const EnterpriseServer& server, const std::string& form_tail, bool code_step) {
    // Comes before any request, and the form is posted only after the discovered endpoints have
    // passed as well.
    if (const std::string problem = EnterpriseIssuerProblem(server.issuer); !problem.empty()) return Failed(problem);
    const Discovery discovery = Discover(server);
    if (!discovery.problem.empty()) return Failed(discovery.problem);
    WipedText form{FormField("client_id", server.client_id) + "&" + form_tail};
    // Wiped like the form, since the answer can hold tokens.
    WipedText answer{WinHttpRequest("POST", discovery.token_endpoint, kFormHeader, form.text)};
    if (answer.text.empty()) return Failed("The identity server did not answer the sign-in. Sign in again.");
    return ReadTokenAnswer(server, discovery, answer.text, code_step);
}

}  // namespace
}  // namespace enterprise_parts

namespace ep = enterprise_parts;
using nlohmann::json;

// Gives an empty text for an acceptable address. Plain http passes for a loopback host, where the
// traffic stays on the machine. Discover puts the server's endpoints through the same test.
std::string EnterpriseIssuerProblem(std::string_view issuer) {
    const HttpUrl url = ParseHttpUrl(issuer);
    if (!url.ok) return "The identity server's address is not an http or https address.";
    if (url.scheme != "https" && !IsLoopbackHost(url.host))
        return "The identity server's address must be https: a password never travels in clear.";
    return {};
}

EnterpriseSignInResult SignInWithPassword(const EnterpriseServer& server, const std::string& user_name,
                                          const std::string& password) {
    // The scope "openid" asks for the ID token without which ReadTokenAnswer refuses the sign-in.
    // Its blanks are already written as %20 because this literal does not go through FormField.
    ep::WipedText tail{"grant_type=password&" + ep::FormField("username", user_name) + "&" +
                       ep::FormField("password", password) + "&scope=openid%20email%20profile"};
    return ep::PostTokenRequest(server, tail.text, false);
}

// `mfa_token` is the one from an earlier SecondFactor result. The `true` passed on words a refusal
// for the code and rules out another second-factor round.
EnterpriseSignInResult FinishWithSecondFactor(const EnterpriseServer& server, const std::string& mfa_token,
                                              const std::string& code) {
    ep::WipedText tail{ep::FormField("grant_type", ep::kSecondFactorGrant) + "&" +
                       ep::FormField("mfa_token", mfa_token) + "&" + ep::FormField("otp", code)};
    return ep::PostTokenRequest(server, tail.text, true);
}

// Gives an empty text for a good token, else a clause that ReadTokenAnswer sets into its sentence.
// `now` is in Unix seconds, like the token's own times.
std::string CheckIdToken(const std::string& id_token, const json& jwks, const std::string& issuer,
                         const std::string& client_id, int64_t now) {
    const std::size_t first = id_token.find('.');
    // A missing first dot is passed on as it is: npos + 1 wraps to 0 and would search from the
    // start again.
    const std::size_t second = first == std::string::npos ? first : id_token.find('.', first + 1);
    if (second == std::string::npos || id_token.find('.', second + 1) != std::string::npos)
        return "the token is not a signed JWT";
    const json header = json::parse(ep::Base64UrlDecode(std::string_view(id_token).substr(0, first)), nullptr, false);
    // In "aaa.bbb.ccc" the dots are at 3 and 7, so the claims are the 3 characters from 4 and the
    // signed part is the first 7, "aaa.bbb".
    const json claims = json::parse(
        ep::Base64UrlDecode(std::string_view(id_token).substr(first + 1, second - first - 1)), nullptr, false);
    if (!header.is_object() || !claims.is_object()) return "the token is not a signed JWT";
    // The algorithm is ours to choose, never the token's: "none" or an HMAC
    // keyed with the public key would otherwise pass.
    if (ep::TextOf(header, "alg") != "RS256") return "the token is not signed with RS256";
    const std::string signature = ep::Base64UrlDecode(std::string_view(id_token).substr(second + 1));
    // The signature covers the encoded text as received, dot included, so the decoded JSON cannot
    // take its place.
    const std::string_view signed_part = std::string_view(id_token).substr(0, second);
    bool signed_by_server = false;
    // A token without a kid may have several candidates, and one key that verifies is enough.
    for (const json* jwk : ep::CandidateKeys(jwks, ep::TextOf(header, "kid"))) {
        const ep::PublicKey key = ep::RsaKeyOf(*jwk);
        if (key && ep::SignatureHolds(key.get(), signed_part, signature)) {
            signed_by_server = true;
            break;
        }
    }
    if (!signed_by_server) return "the token's signature does not match the server's keys";
    // Claims are judged only from here on, once the signature has shown that the server wrote
    // them.
    if (ep::TextOf(claims, "iss") != issuer) return "the token is from another issuer";
    if (std::string problem = ep::AudienceProblem(claims, client_id); !problem.empty()) return problem;
    if (ep::TextOf(claims, "sub").empty()) return "the token names no user";
    return ep::TimeProblem(claims, now);
}

std::string CapitalizeFirstLetter(std::string_view text) {
    const std::string clean = SanitizeUtf8(text);
    if (clean.empty()) return clean;
    // Cleaning first means a whole character can be read at 0. `length` is its size in bytes: in
    // "élodie" the rest starts at byte 2, and the upper-case letter may have another size.
    const Utf8Character first = DecodeUtf8At(clean, 0);
    std::string out;
    AppendUtf8(out, SimpleUpperCase(first.code_point));
    out.append(clean, first.length, std::string::npos);
    return out;
}

// "artist@studio" gives "Artist". Without an "@" find returns npos and the whole name is used; a
// name that starts with "@" gives an empty text.
std::string EnterpriseAccountName(std::string_view user_name) {
    return CapitalizeFirstLetter(user_name.substr(0, user_name.find('@')));
}
