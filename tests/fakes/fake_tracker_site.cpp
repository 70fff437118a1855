#include "tests/fakes/fake_tracker_site.h"

#include <fstream>

#include "tests/fakes/fake_process.h"
#include "tests/support/build_paths.h"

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
    const LocalSite site = StartLocalSite(folder, script, arguments, "site.log");
    pid_ = site.pid;
    port_ = site.port;
}

FakeTrackerSite::FakeTrackerSite(FakeTrackerSite&& other) noexcept
    : folder_(std::move(other.folder_)), pid_(other.pid_), port_(other.port_) {
    other.pid_ = -1;
}

FakeTrackerSite::~FakeTrackerSite() { EndGroup(pid_); }

nlohmann::json FakeTrackerSite::Control(const std::string& method, const std::string& path) const {
    return AskLocalSite(port_, CaFile(), method, path);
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
