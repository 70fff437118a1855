#pragma once
// Google's sign-in, userinfo and People API as a local HTTPS site
// (fake_google.py) with a CA made for the test, and the environment that
// points the player at it.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

inline constexpr const char* kFakeGoogleClientId = "studio-client.apps.googleusercontent.com";

class FakeGoogleSite {
public:
    explicit FakeGoogleSite(const std::filesystem::path& folder);
    ~FakeGoogleSite();
    FakeGoogleSite(const FakeGoogleSite&) = delete;
    FakeGoogleSite& operator=(const FakeGoogleSite&) = delete;

    bool Running() const { return port_ > 0; }
    std::string Origin() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string CaFile() const { return (folder_ / "ca" / "ca.pem").string(); }
    // "NAME=value" entries: the provider's four addresses, the client ID and SSL_CERT_FILE.
    std::vector<std::string> Environment() const;
    // The access tokens issued so far, and the requests seen ("METHOD path").
    nlohmann::json Tokens() const;
    nlohmann::json Requests() const;
    // The raw messages sent through Gmail, in order.
    nlohmann::json Mails() const;
    // The next authorisation is refused by the user.
    void DenyNext() const;

private:
    nlohmann::json Control(const std::string& method, const std::string& path) const;
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
