#pragma once
// A local Flow Production Tracking site over HTTPS (fake_flow.py) with a CA
// made for the test.
#include <sys/types.h>

#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

namespace testsupport {

class FakeFlowSite {
public:
    // The site accepts the script "dovrane_review" with `script_key`.
    FakeFlowSite(const std::filesystem::path& folder, const std::string& script_key);
    ~FakeFlowSite();
    FakeFlowSite(const FakeFlowSite&) = delete;
    FakeFlowSite& operator=(const FakeFlowSite&) = delete;

    bool Running() const { return port_ > 0; }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string CaFile() const { return (folder_ / "ca" / "ca.pem").string(); }
    std::string SiteKey() const { return "127.0.0.1:" + std::to_string(port_); }
    // The notes the site holds, its request journal and each version's status.
    nlohmann::json Notes() const;
    nlohmann::json Requests() const;
    nlohmann::json VersionStatuses() const;
    void Hang() const;

private:
    nlohmann::json Control(const std::string& method, const std::string& path) const;
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
