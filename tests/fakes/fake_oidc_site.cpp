#include "tests/fakes/fake_oidc_site.h"

#include "tests/fakes/fake_process.h"
#include "tests/support/build_paths.h"

namespace testsupport {

FakeOidcSite::FakeOidcSite(const std::filesystem::path& folder) : folder_(folder) {
    const LocalSite site = StartLocalSite(folder, kFakeOidcScript, {}, "fake_oidc.log");
    pid_ = site.pid;
    port_ = site.port;
}

FakeOidcSite::~FakeOidcSite() { EndGroup(pid_); }

nlohmann::json FakeOidcSite::Control(const std::string& method, const std::string& path) const {
    return AskLocalSite(port_, CaFile(), method, path);
}

std::string FakeOidcSite::CurrentCode() const { return Control("GET", "/_fake/totp").value("code", ""); }
void FakeOidcSite::SetIdTokenMode(const std::string& mode) const { Control("POST", "/_fake/mode?id_token=" + mode); }
nlohmann::json FakeOidcSite::Tokens() const { return Control("GET", "/_fake/tokens"); }
nlohmann::json FakeOidcSite::Requests() const { return Control("GET", "/_fake/requests"); }
nlohmann::json FakeOidcSite::Forms() const { return Control("GET", "/_fake/forms"); }

}  // namespace testsupport
