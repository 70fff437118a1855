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

// A fake HTTPS site run by a Python script: it makes its CA in folder/ca,
// serves on a free port that it writes to folder/port, and logs to
// folder/log_name. Port 0 when it did not start.
struct LocalSite {
    pid_t pid = -1;
    int port = 0;
};
LocalSite StartLocalSite(const std::filesystem::path& folder, const std::string& script,
                         const std::vector<std::string>& arguments, const std::string& log_name);
// GET, or POST with `body`, on a local site whose certificate `ca_file`
// vouches for: the answer's JSON, null unless the site answered 200.
nlohmann::json AskLocalSite(int port, const std::string& ca_file, const std::string& method, const std::string& path,
                            const std::string& body = "");

}  // namespace testsupport
