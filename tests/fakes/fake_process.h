#pragma once
// Starting and ending the processes of the local fake sites.
#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// Runs the program in its own process group, its output into `output`.
pid_t SpawnWith(const std::vector<std::string>& arguments, const std::vector<std::string>& extra_environment,
                const std::string& output);
// Ends the process group and reaps its leader.
void EndGroup(pid_t pid);
// The first line of the file once it has one (up to 30 s), else "".
std::string WaitForFile(const std::filesystem::path& path);

}  // namespace testsupport
