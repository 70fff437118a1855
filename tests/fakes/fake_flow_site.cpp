/*
 * Runs a Python script as a local HTTPS site in a child process and queries it through control
 * paths. The constructor has the script make its certificates, starts the server and waits for the
 * file in which it leaves its port; Control needs both that port and the CA file. The destructor
 * ends the process group.
 */
#include "tests/fakes/fake_flow_site.h"

#include <httplib.h>

#include <cstdlib>

#include "tests/fakes/fake_process.h"
#include "tests/support/run_program.h"

namespace testsupport {

FakeFlowSite::FakeFlowSite(const std::filesystem::path& folder, const std::string& script_key) : folder_(folder) {
    std::filesystem::create_directories(folder);
    if (RunProgram({"python3", DOVRANE_FAKE_FLOW_SCRIPT, "--make-ca", (folder / "ca").string()}) != 0) return;
    const std::filesystem::path port_file = folder / "port";
    pid_ = SpawnWith({"python3", DOVRANE_FAKE_FLOW_SCRIPT, "--cert-dir", (folder / "ca").string(), "--port-file",
                      port_file.string(), "--key", script_key},
                     {}, (folder / "fake_flow.log").string());
    const std::string port = WaitForFile(port_file);
    // Port 0 stands for no server: an empty answer gives it, and so does text that atoi cannot
    // read.
    port_ = port.empty() ? 0 : std::atoi(port.c_str());
}

FakeFlowSite::~FakeFlowSite() { EndGroup(pid_); }

nlohmann::json FakeFlowSite::Control(const std::string& method, const std::string& path) const {
    httplib::SSLClient client("127.0.0.1", port_);
    client.set_ca_cert_path(CaFile().c_str());
    client.enable_server_certificate_verification(true);
    client.set_read_timeout(10);
    const httplib::Result result = method == "POST" ? client.Post(path.c_str(), "", "text/plain") : client.Get(path.c_str());
    if (!result || result->status != 200) return nlohmann::json();
    // With exceptions off, a body that is not JSON gives a discarded value, unlike the null
    // returned for a failed request.
    return nlohmann::json::parse(result->body, nullptr, false);
}

nlohmann::json FakeFlowSite::Notes() const { return Control("GET", "/_fake/notes"); }
nlohmann::json FakeFlowSite::Requests() const { return Control("GET", "/_fake/requests"); }
nlohmann::json FakeFlowSite::VersionStatuses() const { return Control("GET", "/_fake/versions"); }
void FakeFlowSite::Hang() const { Control("POST", "/_fake/hang"); }

}  // namespace testsupport
