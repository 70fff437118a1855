#include "tests/fakes/fake_oidc_site.h"

#include <httplib.h>

#include <cstdlib>

#include "tests/fakes/fake_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"

namespace testsupport {

FakeOidcSite::FakeOidcSite(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directories(folder);
    if (RunProgram({"python3", kFakeOidcScript, "--make-ca", (folder / "ca").string()}) != 0) return;
    const std::filesystem::path port_file = folder / "port";
    pid_ = SpawnWith({"python3", kFakeOidcScript, "--cert-dir", (folder / "ca").string(), "--port-file",
                      port_file.string()},
                     {}, (folder / "fake_oidc.log").string());
    const std::string port = WaitForFile(port_file);
    port_ = port.empty() ? 0 : std::atoi(port.c_str());
}

FakeOidcSite::~FakeOidcSite() { EndGroup(pid_); }

nlohmann::json FakeOidcSite::Control(const std::string& method, const std::string& path) const {
    httplib::SSLClient client("127.0.0.1", port_);
    client.set_ca_cert_path(CaFile().c_str());
    client.enable_server_certificate_verification(true);
    client.set_read_timeout(10);
    const httplib::Result result = method == "POST" ? client.Post(path.c_str(), "", "text/plain") : client.Get(path.c_str());
    if (!result || result->status != 200) return nlohmann::json();
    return nlohmann::json::parse(result->body, nullptr, false);
}

std::string FakeOidcSite::CurrentCode() const { return Control("GET", "/_fake/totp").value("code", ""); }
void FakeOidcSite::SetIdTokenMode(const std::string& mode) const { Control("POST", "/_fake/mode?id_token=" + mode); }
nlohmann::json FakeOidcSite::Tokens() const { return Control("GET", "/_fake/tokens"); }
nlohmann::json FakeOidcSite::Requests() const { return Control("GET", "/_fake/requests"); }
nlohmann::json FakeOidcSite::Forms() const { return Control("GET", "/_fake/forms"); }

}  // namespace testsupport
