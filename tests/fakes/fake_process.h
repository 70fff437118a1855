#pragma once
// Starting and ending the processes of the local fake sites.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testsupport {

// Runs the program in its own process group, its output into `output`.
pid_t SpawnWith(const std::vector<std::string>& arguments, const std::vector<std::string>& extra_environment,
                const std::string& output);
// Ends the process group and reaps its leader.
void EndGroup(pid_t pid);
// The first line of the file once it has one (up to 30 s), else "".
std::string WaitForFile(const std::filesystem::path& path);

// A fake HTTPS site run by a Python script, ended with the object: its CA
// (the script's, made once per build) is copied to folder/ca, it serves on a free port that it writes to folder/port,
// and logs to folder/log_name. Each fake site is one of these with its own
// controls on top.
class LocalSite {
public:
    LocalSite(const std::filesystem::path& folder, const std::string& script, const std::vector<std::string>& arguments,
              const std::string& log_name);
    ~LocalSite();
    LocalSite(LocalSite&& other) noexcept;
    LocalSite(const LocalSite&) = delete;
    LocalSite& operator=(const LocalSite&) = delete;
    LocalSite& operator=(LocalSite&&) = delete;

    // False when the site did not start (no port written in time).
    bool Running() const { return port_ > 0; }
    int Port() const { return port_; }
    std::string BaseUrl() const { return "https://127.0.0.1:" + std::to_string(port_); }
    std::string SiteKey() const { return "127.0.0.1:" + std::to_string(port_); }
    std::string CaFile() const { return (folder_ / "ca" / "ca.pem").string(); }
    const std::filesystem::path& Folder() const { return folder_; }
    // GET, or POST with `body`, of a control of the site ("/_fake/..."),
    // trusting only its test CA: the answer's JSON, null unless it answered 200.
    nlohmann::json Control(const std::string& method, const std::string& path, const std::string& body = "") const;

private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    int port_ = 0;
};

}  // namespace testsupport
