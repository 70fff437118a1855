/*
 * Puts the OpenID provider's controls on top of LocalSite, which owns the process; each method is
 * one HTTPS request to the script.
 */
#include "tests/fakes/fake_oidc_site.h"

#include "tests/support/build_paths.h"

namespace testsupport {

FakeOidcSite::FakeOidcSite(const std::filesystem::path& folder)
    : LocalSite(folder, kFakeOidcScript, {}, "fake_oidc.log") {}

// Needs a running site: value() throws on the null that Control returns for a failed request.
std::string FakeOidcSite::CurrentCode() const { return Control("GET", "/_fake/totp").value("code", ""); }
void FakeOidcSite::SetIdTokenMode(const std::string& mode) const { Control("POST", "/_fake/mode?id_token=" + mode); }
nlohmann::json FakeOidcSite::Tokens() const { return Control("GET", "/_fake/tokens"); }
nlohmann::json FakeOidcSite::Requests() const { return Control("GET", "/_fake/requests"); }
nlohmann::json FakeOidcSite::Forms() const { return Control("GET", "/_fake/forms"); }

}  // namespace testsupport
