/*
 * Runs a local tracker site from a script and steers it through files in the site's folder. Flow
 * and Ftrack differ just in the script they pass on; the secret goes along as its --key argument.
 * Fault rules go out in faults.json, and the rules used are counted from faults.json.taken.
 */
#include "tests/fakes/fake_tracker_site.h"

#include <fstream>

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
    : LocalSite(folder, script, arguments, "site.log") {}

std::filesystem::path FakeTrackerSite::ScriptFolder() { return std::filesystem::path(kFakeFtrackScript).parent_path(); }

void FakeTrackerSite::SetFaults(const nlohmann::json& rules) const {
    // Whole or not at all: the site reads the file at every request.
    const std::filesystem::path part = Folder() / "faults.json.part";
    std::ofstream(part) << rules.dump();
    // The temporary stream above is closed by now, so the rename puts a fully written file in
    // place of the old rules.
    std::filesystem::rename(part, Folder() / "faults.json");
}

int FakeTrackerSite::FaultsTaken() const {
    std::ifstream taken(Folder() / "faults.json.taken");
    int lines = 0;
    // A missing file fails the first read and gives 0.
    for (std::string line; std::getline(taken, line);) ++lines;
    return lines;
}

}  // namespace testsupport
