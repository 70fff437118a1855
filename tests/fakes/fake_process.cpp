#include "tests/fakes/fake_process.h"

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "tests/support/run_program.h"

namespace testsupport {

pid_t SpawnWith(const std::vector<std::string>& arguments, const std::vector<std::string>& extra_environment,
                const std::string& output) {
    const pid_t pid = fork();
    if (pid != 0) return pid;
    setpgid(0, 0);
    for (const std::string& entry : extra_environment) putenv(const_cast<char*>(entry.c_str()));
    std::FILE* log = std::fopen(output.c_str(), "w");
    if (log != nullptr) {
        dup2(fileno(log), 1);
        dup2(fileno(log), 2);
    }
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
}

void EndGroup(pid_t pid) {
    if (pid <= 0) return;
    kill(-pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

std::string WaitForFile(const std::filesystem::path& path) {
    for (int tries = 0; tries < 300; ++tries) {
        std::ifstream in(path);
        std::string text;
        if (in && std::getline(in, text) && !text.empty()) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

LocalSite::LocalSite(const std::filesystem::path& folder, const std::string& script,
                     const std::vector<std::string>& arguments, const std::string& log_name)
    : folder_(folder) {
    std::filesystem::create_directories(folder);
    if (RunProgram({"python3", script, "--make-ca", (folder / "ca").string()}) != 0) return;
    const std::filesystem::path port_file = folder / "port";
    std::vector<std::string> command = {
        "python3", script, "--cert-dir", (folder / "ca").string(), "--port-file", port_file.string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    pid_ = SpawnWith(command, {}, (folder / log_name).string());
    const std::string port = WaitForFile(port_file);
    port_ = port.empty() ? 0 : std::atoi(port.c_str());
}

LocalSite::LocalSite(LocalSite&& other) noexcept
    : folder_(std::move(other.folder_)), pid_(other.pid_), port_(other.port_) {
    other.pid_ = -1;
}

LocalSite::~LocalSite() { EndGroup(pid_); }

nlohmann::json LocalSite::Control(const std::string& method, const std::string& path, const std::string& body) const {
    httplib::SSLClient client("127.0.0.1", port_);
    client.set_ca_cert_path(CaFile().c_str());
    client.enable_server_certificate_verification(true);
    client.set_read_timeout(10);
    const httplib::Result result =
        method == "POST" ? client.Post(path.c_str(), body, "text/plain") : client.Get(path.c_str());
    if (!result || result->status != 200) return nlohmann::json();
    return nlohmann::json::parse(result->body, nullptr, false);
}

}  // namespace testsupport
