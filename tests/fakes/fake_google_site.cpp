/*
 * Puts Google's controls on top of LocalSite, which starts the script, waits for its port and ends
 * it. A test hands Environment() to the player it launches, then drives and inspects the site
 * through Control().
 */
#include "tests/fakes/fake_google_site.h"

#include "tests/support/build_paths.h"

namespace testsupport {

FakeGoogleSite::FakeGoogleSite(const std::filesystem::path& folder)
    : LocalSite(folder, kFakeGoogleScript, {}, "fake_google.log") {}

// The site must be running first: these addresses carry its port, which stays 0 when the start
// failed.
std::vector<std::string> FakeGoogleSite::Environment() const {
    return {"DOVRANE_GOOGLE_AUTH_URL=" + BaseUrl() + "/o/oauth2/v2/auth",
            "DOVRANE_GOOGLE_TOKEN_URL=" + BaseUrl() + "/token",
            "DOVRANE_GOOGLE_USERINFO_URL=" + BaseUrl() + "/v1/userinfo",
            "DOVRANE_GOOGLE_PEOPLE_URL=" + BaseUrl(),
            "DOVRANE_GOOGLE_GMAIL_URL=" + BaseUrl(),
            std::string("DOVRANE_GOOGLE_CLIENT_ID=") + kFakeGoogleClientId,
            "SSL_CERT_FILE=" + CaFile()};
}

nlohmann::json FakeGoogleSite::Mails() const { return Control("GET", "/_fake/mails"); }
nlohmann::json FakeGoogleSite::Tokens() const { return Control("GET", "/_fake/tokens"); }
nlohmann::json FakeGoogleSite::Requests() const { return Control("GET", "/_fake/requests"); }
void FakeGoogleSite::DenyNext() const { Control("POST", "/_fake/deny"); }

}  // namespace testsupport
