#include "tests/fakes/fake_google_site.h"

#include <httplib.h>

#include <cstdlib>

#include "tests/fakes/fake_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"

namespace testsupport {

FakeGoogleSite::FakeGoogleSite(const std::filesystem::path& folder) : folder_(folder) {
    std::filesystem::create_directories(folder);
    if (RunProgram({"python3", kFakeGoogleScript, "--make-ca", (folder / "ca").string()}) != 0) return;
    const std::filesystem::path port_file = folder / "port";
    pid_ = SpawnWith({"python3", kFakeGoogleScript, "--cert-dir", (folder / "ca").string(), "--port-file",
                      port_file.string()},
                     {}, (folder / "fake_google.log").string());
    const std::string port = WaitForFile(port_file);
    port_ = port.empty() ? 0 : std::atoi(port.c_str());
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
    httplib::SSLClient client("127.0.0.1", port_);
    client.set_ca_cert_path(CaFile().c_str());
    client.enable_server_certificate_verification(true);
    client.set_read_timeout(10);
    const httplib::Result result = method == "POST" ? client.Post(path.c_str(), "", "text/plain") : client.Get(path.c_str());
    if (!result || result->status != 200) return nlohmann::json();
    return nlohmann::json::parse(result->body, nullptr, false);
}

nlohmann::json FakeGoogleSite::Tokens() const { return Control("GET", "/_fake/tokens"); }
nlohmann::json FakeGoogleSite::Requests() const { return Control("GET", "/_fake/requests"); }
void FakeGoogleSite::DenyNext() const { Control("POST", "/_fake/deny"); }

}  // namespace testsupport
