#include "net/enterprise_sign_in.h"

#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/base64.h"
#include "tests/fakes/fake_oidc_site.h"
#include "tests/support/temp_dir.h"

namespace {

using nlohmann::json;
using Outcome = EnterpriseSignInResult::Outcome;

constexpr const char* kIssuer = "https://sso.studio.example/realms/studio";
constexpr const char* kClient = "dovrane-review";

// A signing key of the test's own and the JWKS that publishes it.
class Signer {
public:
    explicit Signer(unsigned bits = 2048)
        : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t{bits}), EVP_PKEY_free) {}

    json Jwks(const std::string& kid = "k1") const {
        BIGNUM* n = nullptr;
        BIGNUM* e = nullptr;
        EVP_PKEY_get_bn_param(key_.get(), OSSL_PKEY_PARAM_RSA_N, &n);
        EVP_PKEY_get_bn_param(key_.get(), OSSL_PKEY_PARAM_RSA_E, &e);
        const json key = {{"kty", "RSA"},   {"kid", kid},    {"use", "sig"},
                          {"alg", "RS256"}, {"n", Bytes(n)}, {"e", Bytes(e)}};
        BN_free(n);
        BN_free(e);
        return {{"keys", json::array({key})}};
    }

    std::string Token(const json& header, const json& claims) const {
        const std::string signed_part = Url(header.dump()) + "." + Url(claims.dump());
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
        std::size_t length = 0;
        EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, key_.get());
        EVP_DigestSign(context.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(signed_part.data()),
                       signed_part.size());
        std::string signature(length, '\0');
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(signed_part.data()), signed_part.size());
        signature.resize(length);
        return signed_part + "." + Url(signature);
    }

private:
    static std::string Url(const std::string& bytes) { return Base64UrlEncode(bytes); }
    static std::string Bytes(const BIGNUM* number) {
        std::string bytes(static_cast<std::size_t>(BN_num_bytes(number)), '\0');
        BN_bn2bin(number, reinterpret_cast<unsigned char*>(bytes.data()));
        return Url(bytes);
    }
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
};

json Claims(int64_t now) {
    return {{"iss", kIssuer}, {"sub", "u-1"}, {"aud", kClient}, {"exp", now + 300}, {"iat", now}};
}

const json kHeader = {{"alg", "RS256"}, {"typ", "JWT"}, {"kid", "k1"}};

TEST(EnterpriseIdToken, OnlyASignedCurrentTokenForThisClientFromTheIssuerPasses) {
    const Signer signer;
    const Signer stranger;
    const json jwks = signer.Jwks();
    const int64_t now = std::time(nullptr);
    auto with = [&](const char* key, const json& value) {
        json claims = Claims(now);
        claims[key] = value;
        return claims;
    };
    json no_expiry = Claims(now);
    no_expiry.erase("exp");
    json none_header = kHeader;
    none_header["alg"] = "none";
    json hmac_header = kHeader;
    hmac_header["alg"] = "HS256";
    json other_kid = kHeader;
    other_kid["kid"] = "k2";
    const std::string good = signer.Token(kHeader, Claims(now));
    std::string tampered = signer.Token(kHeader, with("sub", "u-2"));
    tampered = tampered.substr(0, tampered.rfind('.')) + good.substr(good.rfind('.'));

    const struct {
        const char* what;
        std::string token;
        std::string expected;  // "" passes
    } cases[] = {
        {"a good token", good, ""},
        {"its audience as a one-entry list", signer.Token(kHeader, with("aud", json::array({kClient}))), ""},
        {"a stale clock within a minute", signer.Token(kHeader, with("exp", now - 30)), ""},
        {"another issuer", signer.Token(kHeader, with("iss", std::string(kIssuer) + "x")),
         "the token is from another issuer"},
        {"another client", signer.Token(kHeader, with("aud", "other")), "the token is for another client"},
        {"several audiences, no azp", signer.Token(kHeader, with("aud", json::array({kClient, "other"}))),
         "the token is for another client"},
        {"expired", signer.Token(kHeader, with("exp", now - 120)), "the token has expired"},
        {"no expiry", signer.Token(kHeader, no_expiry), "the token has no expiry"},
        {"an expiry as text", signer.Token(kHeader, with("exp", std::to_string(now + 300))), "the token has no expiry"},
        {"issued in the future", signer.Token(kHeader, with("iat", now + 3600)), "the token was issued in the future"},
        {"no subject", signer.Token(kHeader, with("sub", "")), "the token names no user"},
        {"alg none", signer.Token(none_header, Claims(now)), "the token is not signed with RS256"},
        {"an HMAC", signer.Token(hmac_header, Claims(now)), "the token is not signed with RS256"},
        {"another key", stranger.Token(kHeader, Claims(now)), "the token's signature does not match the server's keys"},
        {"a key id not published", signer.Token(other_kid, Claims(now)),
         "the token's signature does not match the server's keys"},
        {"claims changed after signing", tampered, "the token's signature does not match the server's keys"},
        {"two parts", good.substr(0, good.rfind('.')), "the token is not a signed JWT"},
        {"not base64 JSON", "a.b.c", "the token is not a signed JWT"},
    };
    for (const auto& c : cases) EXPECT_EQ(CheckIdToken(c.token, jwks, kIssuer, kClient, now), c.expected) << c.what;
    EXPECT_NE(CheckIdToken(good, json::object(), kIssuer, kClient, now), "") << "no keys published";
}

TEST(EnterpriseIdToken, AKeyBelow2048BitsIsNotTrusted) {
    const Signer weak(1024);
    const int64_t now = std::time(nullptr);
    EXPECT_EQ(CheckIdToken(weak.Token(kHeader, Claims(now)), weak.Jwks(), kIssuer, kClient, now),
              "the token's signature does not match the server's keys");
}

TEST(EnterpriseAccountNames, TheFirstLetterTakesItsSimpleCapital) {
    const struct {
        std::string in, out;
    } cases[] = {
        {"ana.lima@studio.example", "Ana.lima"},
        {"\xc3\xa9lodie@studio.example", "\xc3\x89lodie"},  // é -> É
        {"\xc3\x9f"
         "ara@x",
         "\xc3\x9f"
         "ara"},                   // ß has no simple capital
        {"\xc3\xbf", "\xc5\xb8"},  // ÿ -> Ÿ
        {"\xcf\x82", "\xce\xa3"},  // final sigma -> Σ
        {"\xce\xac", "\xce\x86"},  // ά -> Ά
        {"\xc4\xb1", "I"},         // dotless i
        {"\xc4\x81"
         "b",
         "\xc4\x80"
         "b"},                                     // ā -> Ā (odd to even)
        {"\xc4\xba", "\xc4\xb9"},                  // ĺ -> Ĺ (even to odd)
        {"\xd0\xb4\xd0\xb0", "\xd0\x94\xd0\xb0"},  // да -> Да
        {"7up", "7up"},
        {"nobody", "Nobody"},
        {"@studio.example", ""},
        {"\xff"
         "abc",
         "\xef\xbf\xbd"
         "abc"},  // an ill-formed byte is mended first
    };
    for (const auto& c : cases) EXPECT_EQ(EnterpriseAccountName(c.in), c.out) << c.in;
}

TEST(EnterpriseIssuer, OnlyHttpsOrThisMachineMaySeeAPassword) {
    EXPECT_EQ(EnterpriseIssuerProblem("https://sso.studio.example/realms/a"), "");
    EXPECT_EQ(EnterpriseIssuerProblem("http://127.0.0.1:8180/realms/a"), "");
    EXPECT_NE(EnterpriseIssuerProblem("http://sso.studio.example/realms/a"), "");
    EXPECT_NE(EnterpriseIssuerProblem("ftp://sso.studio.example"), "");
    EXPECT_NE(EnterpriseIssuerProblem(""), "");
}

// Against a provider on this machine that answers as a real one does.
class EnterpriseProvider : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(site_.Running()); }
    EnterpriseServer Server() const { return {site_.Issuer(), testsupport::kFakeOidcClientId}; }

    testsupport::TempDir dir_;
    testsupport::FakeOidcSite site_{dir_ / "oidc"};
    testsupport::ScopedEnv ca_{"SSL_CERT_FILE", site_.CaFile()};
};

TEST_F(EnterpriseProvider, APasswordSignsInAndAWrongOneIsRefused) {
    EnterpriseSignInResult result = SignInWithPassword(Server(), "ana.lima@studio.example", "wrong");
    EXPECT_EQ(result.outcome, Outcome::Failed);
    EXPECT_EQ(result.message, "The user name or password was not accepted.");
    EXPECT_TRUE(result.access_token.empty());

    result = SignInWithPassword(Server(), "ana.lima@studio.example", "correct horse");
    ASSERT_EQ(result.outcome, Outcome::SignedIn) << result.message;
    EXPECT_EQ(json(result.access_token), site_.Tokens().back());
    const json form = site_.Forms().back();
    EXPECT_EQ(form["grant_type"], "password");
    EXPECT_NE(form.value("scope", "").find("openid"), std::string::npos);
    const json requests = site_.Requests();
    EXPECT_NE(std::find(requests.begin(), requests.end(), json("GET /realms/studio/protocol/openid-connect/certs")),
              requests.end())
        << "the token's keys were fetched";

    const EnterpriseServer other_client{site_.Issuer(), "someone-else"};
    EXPECT_EQ(SignInWithPassword(other_client, "ana.lima@studio.example", "correct horse").message,
              "The identity server refused the sign-in (invalid_client).");
}

TEST_F(EnterpriseProvider, ASecondFactorAccountNeedsItsCurrentCode) {
    EnterpriseSignInResult first = SignInWithPassword(Server(), "elodie@studio.example", "battery staple");
    ASSERT_EQ(first.outcome, Outcome::SecondFactor) << first.message;
    ASSERT_FALSE(first.mfa_token.empty());
    const std::string code = site_.CurrentCode();
    const std::string wrong = code == "000000" ? "111111" : "000000";
    const EnterpriseSignInResult refused = FinishWithSecondFactor(Server(), first.mfa_token, wrong);
    EXPECT_EQ(refused.outcome, Outcome::Failed);
    EXPECT_EQ(refused.message, "The code was not accepted. Sign in again.");

    const EnterpriseSignInResult done = FinishWithSecondFactor(Server(), first.mfa_token, site_.CurrentCode());
    ASSERT_EQ(done.outcome, Outcome::SignedIn) << done.message;
    EXPECT_FALSE(done.access_token.empty());
    const json code_form = site_.Forms().back();
    EXPECT_FALSE(code_form.contains("password")) << "the code step never sends the password again";
    EXPECT_FALSE(code_form.contains("username"));
}

TEST_F(EnterpriseProvider, ATokenThatFailsItsCheckNamesNobody) {
    for (const char* mode : {"wrong_issuer", "wrong_audience", "expired", "bad_signature", "alg_none"}) {
        site_.SetIdTokenMode(mode);
        const EnterpriseSignInResult result = SignInWithPassword(Server(), "ana.lima@studio.example", "correct horse");
        EXPECT_EQ(result.outcome, Outcome::Failed) << mode;
        EXPECT_EQ(result.message.rfind("The identity server's token did not pass its check: ", 0), 0u)
            << mode << ": " << result.message;
        EXPECT_TRUE(result.access_token.empty()) << mode;
    }
}

TEST_F(EnterpriseProvider, AnIssuerTheDocumentDoesNotNameOrAPlainRemoteOneIsNeverSentThePassword) {
    const std::size_t forms_before = site_.Forms().size();
    // The document is found, but names the issuer without the slash typed in the settings.
    const EnterpriseServer renamed{site_.Issuer() + "/", testsupport::kFakeOidcClientId};
    EXPECT_EQ(SignInWithPassword(renamed, "ana.lima@studio.example", "correct horse").message,
              "The identity server names another issuer than the one set for this studio.");
    const EnterpriseServer plain{"http://sso.studio.example/realms/studio", testsupport::kFakeOidcClientId};
    EXPECT_EQ(SignInWithPassword(plain, "ana.lima@studio.example", "correct horse").message,
              "The identity server's address must be https: a password never travels in clear.");
    EXPECT_EQ(site_.Forms().size(), forms_before);
}

}  // namespace
