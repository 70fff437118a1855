#pragma once
// Google's sign-in, userinfo and People API as a local HTTPS site
// (fake_google.py) with a CA made for the test, and the environment that
// points the player at it.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/fakes/fake_process.h"

namespace testsupport {

inline constexpr const char* kFakeGoogleClientId = "studio-client.apps.googleusercontent.com";

class FakeGoogleSite : public LocalSite {
public:
    explicit FakeGoogleSite(const std::filesystem::path& folder);

    // "NAME=value" entries: the provider's four addresses, the client ID and SSL_CERT_FILE.
    std::vector<std::string> Environment() const;
    // The access tokens issued so far, and the requests seen ("METHOD path").
    nlohmann::json Tokens() const;
    nlohmann::json Requests() const;
    // The raw messages sent through Gmail, in order.
    nlohmann::json Mails() const;
    // The next authorisation is refused by the user.
    void DenyNext() const;
};

}  // namespace testsupport
