#pragma once
// An OpenID Connect provider as a local HTTPS site (fake_oidc.py) with a CA
// made for the test: discovery, signing keys, the password grant and its
// TOTP second step.
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/fakes/fake_process.h"

namespace testsupport {

inline constexpr const char* kFakeOidcClientId = "dovrane-review";

class FakeOidcSite : public LocalSite {
public:
    explicit FakeOidcSite(const std::filesystem::path& folder);

    std::string Issuer() const { return BaseUrl() + "/realms/studio"; }
    // The code the user's authenticator app shows now.
    std::string CurrentCode() const;
    // The next ID tokens: "good", "wrong_issuer", "wrong_audience", "expired", "bad_signature", "alg_none".
    void SetIdTokenMode(const std::string& mode) const;
    nlohmann::json Tokens() const;
    nlohmann::json Requests() const;
    nlohmann::json Forms() const;
};

}  // namespace testsupport
