#include "tests/fakes/fake_google_site.h"

#include "tests/fakes/fake_process.h"
#include "tests/support/build_paths.h"

namespace testsupport {

FakeGoogleSite::FakeGoogleSite(const std::filesystem::path& folder) : folder_(folder) {
    const LocalSite site = StartLocalSite(folder, kFakeGoogleScript, {}, "fake_google.log");
    pid_ = site.pid;
    port_ = site.port;
}

FakeGoogleSite::~FakeGoogleSite() { EndGroup(pid_); }

std::vector<std::string> FakeGoogleSite::Environment() const {
    return {"DOVRANE_GOOGLE_AUTH_URL=" + Origin() + "/o/oauth2/v2/auth",
            "DOVRANE_GOOGLE_TOKEN_URL=" + Origin() + "/token",
            "DOVRANE_GOOGLE_USERINFO_URL=" + Origin() + "/v1/userinfo",
            "DOVRANE_GOOGLE_PEOPLE_URL=" + Origin(),
            "DOVRANE_GOOGLE_GMAIL_URL=" + Origin(),
            std::string("DOVRANE_GOOGLE_CLIENT_ID=") + kFakeGoogleClientId,
            "SSL_CERT_FILE=" + CaFile()};
}

nlohmann::json FakeGoogleSite::Mails() const { return Control("GET", "/_fake/mails"); }

nlohmann::json FakeGoogleSite::Control(const std::string& method, const std::string& path) const {
    return AskLocalSite(port_, CaFile(), method, path);
}

nlohmann::json FakeGoogleSite::Tokens() const { return Control("GET", "/_fake/tokens"); }
nlohmann::json FakeGoogleSite::Requests() const { return Control("GET", "/_fake/requests"); }
void FakeGoogleSite::DenyNext() const { Control("POST", "/_fake/deny"); }

}  // namespace testsupport
