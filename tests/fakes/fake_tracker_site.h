#pragma once
// A local Flow (fake_flow.py) or ftrack (fake_ftrack.py) site over HTTPS with
// a CA made for the test, and its test controls.
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/fakes/fake_process.h"

namespace testsupport {

class FakeTrackerSite : public LocalSite {
public:
    // The Flow site accepts the script "dovrane_review" with `secret`.
    static FakeTrackerSite Flow(const std::filesystem::path& folder, const std::string& secret);
    // The ftrack site accepts the API user "review_bot" with `secret`.
    static FakeTrackerSite Ftrack(const std::filesystem::path& folder, const std::string& secret);
    FakeTrackerSite(const std::filesystem::path& folder, const std::string& script,
                    const std::vector<std::string>& arguments);

    // The folder of the fake sites' scripts (and of the vendor client check).
    static std::filesystem::path ScriptFolder();
    // Replaces the site's fault rules (see fake_tls.py); an empty array clears them.
    void SetFaults(const nlohmann::json& rules) const;
    // How many requests a fault rule has answered (or begun to: a hang).
    int FaultsTaken() const;
};

}  // namespace testsupport
