#include "tests/fakes/fake_tracker_site.h"

#include <httplib.h>

#include <cstdlib>
#include <fstream>

#include "tests/fakes/fake_process.h"
#include "tests/support/build_paths.h"
#include "tests/support/run_program.h"

namespace testsupport {

FakeTrackerSite FakeTrackerSite::Flow(const std::filesystem::path& folder, const std::string& secret) {
    return FakeTrackerSite(folder, kFakeFlowScript, {"--key", secret});
}

FakeTrackerSite FakeTrackerSite::Ftrack(const std::filesystem::path& folder, const std::string& secret) {
    return FakeTrackerSite(folder, kFakeFtrackScript, {"--key", secret});
}

FakeTrackerSite::FakeTrackerSite(const std::filesystem::path& folder, const std::string& script,
                                 const std::vector<std::string>& arguments)
    : folder_(folder) {
    std::filesystem::create_directories(folder);
    if (RunProgram({"python3", script, "--make-ca", (folder / "ca").string()}) != 0) return;
    const std::filesystem::path port_file = folder / "port";
    std::vector<std::string> command = {"python3", script, "--cert-dir", (folder / "ca").string(), "--port-file",
                                        port_file.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    pid_ = SpawnWith(command, {}, (folder / "site.log").string());
    const std::string port = WaitForFile(port_file);
    port_ = port.empty() ? 0 : std::atoi(port.c_str());
}

FakeTrackerSite::FakeTrackerSite(FakeTrackerSite&& other) noexcept
    : folder_(std::move(other.folder_)), pid_(other.pid_), port_(other.port_) {
    other.pid_ = -1;
}

FakeTrackerSite::~FakeTrackerSite() { EndGroup(pid_); }

nlohmann::json FakeTrackerSite::Control(const std::string& method, const std::string& path) const {
    httplib::SSLClient client("127.0.0.1", port_);
    client.set_ca_cert_path(CaFile().c_str());
    client.enable_server_certificate_verification(true);
    client.set_read_timeout(10);
    const httplib::Result result = method == "POST" ? client.Post(path.c_str(), "", "text/plain") : client.Get(path.c_str());
    if (!result || result->status != 200) return nlohmann::json();
    return nlohmann::json::parse(result->body, nullptr, false);
}

std::filesystem::path FakeTrackerSite::ScriptFolder() { return std::filesystem::path(kFakeFtrackScript).parent_path(); }

void FakeTrackerSite::SetFaults(const nlohmann::json& rules) const {
    // Whole or not at all: the site reads the file at every request.
    const std::filesystem::path part = folder_ / "faults.json.part";
    std::ofstream(part) << rules.dump();
    std::filesystem::rename(part, folder_ / "faults.json");
}

int FakeTrackerSite::FaultsTaken() const {
    std::ifstream taken(folder_ / "faults.json.taken");
    int lines = 0;
    for (std::string line; std::getline(taken, line);) ++lines;
    return lines;
}

}  // namespace testsupport
