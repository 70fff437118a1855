#pragma once
// A local Flow (fake_flow.py) or ftrack (fake_ftrack.py) site over HTTPS with
// a CA made for the test, and its test controls.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

class FakeTrackerSite {
public:
    // The Flow site accepts the script "dovrane_review" with `secret`.
    static FakeTrackerSite Flow(const std::filesystem::path& folder, const std::string& secret);
    // The ftrack site accepts the API user "review_bot" with `secret`.
    static FakeTrackerSite Ftrack(const std::filesystem::path& folder, const std::string& secret);
    FakeTrackerSite(const std::filesystem::path& folder, const std::string& script,
                    const std::vector<std::string>& arguments);
    ~FakeTrackerSite();
    FakeTrackerSite(FakeTrackerSite&& other) noexcept;
    FakeTrackerSite(const FakeTrackerSite&) = delete;
    FakeTrackerSite& operator=(const FakeTrackerSite&) = delete;

    bool Running() const { return port_ > 0; }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string CaFile() const { return (folder_ / "ca" / "ca.pem").string(); }
    std::string SiteKey() const { return "127.0.0.1:" + std::to_string(port_); }
    // A control of the site ("/_fake/..."): its JSON answer, null when refused.
    nlohmann::json Control(const std::string& method, const std::string& path) const;
    // The folder of the fake sites' scripts (and of the vendor client check).
    static std::filesystem::path ScriptFolder();
    // Replaces the site's fault rules (see fake_tls.py); an empty array clears them.
    void SetFaults(const nlohmann::json& rules) const;
    // How many requests a fault rule has answered (or begun to: a hang).
    int FaultsTaken() const;

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
