#pragma once
// An OpenID Connect provider as a local HTTPS site (fake_oidc.py) with a CA
// made for the test: discovery, signing keys, the password grant and its
// TOTP second step.
#include <sys/types.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {

inline constexpr const char* kFakeOidcClientId = "dovrane-review";

class FakeOidcSite {
public:
    explicit FakeOidcSite(const std::filesystem::path& folder);
    ~FakeOidcSite();
    FakeOidcSite(const FakeOidcSite&) = delete;
    FakeOidcSite& operator=(const FakeOidcSite&) = delete;

    bool Running() const { return port_ > 0; }
    std::string Issuer() const { return "https://127.0.0.1:" + std::to_string(port_) + "/realms/studio"; }
    std::string CaFile() const { return (folder_ / "ca" / "ca.pem").string(); }
    // The code the user's authenticator app shows now.
    std::string CurrentCode() const;
    // The next ID tokens: "good", "wrong_issuer", "wrong_audience", "expired", "bad_signature", "alg_none".
    void SetIdTokenMode(const std::string& mode) const;
    nlohmann::json Tokens() const;
    nlohmann::json Requests() const;
    nlohmann::json Forms() const;

private:
    nlohmann::json Control(const std::string& method, const std::string& path) const;
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
