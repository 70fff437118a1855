#include "tests/fakes/fake_process.h"

#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <thread>

#include "tests/support/machine_load.h"
#include "tests/support/run_program.h"
#include "tests/support/shared_sample.h"
#include "tests/support/temp_dir.h"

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
    // A peer's interpreter can take many times its idle start on a loaded machine.
    const auto deadline = DeadlineAfter(std::chrono::seconds(30));
    do {
        std::ifstream in(path);
        std::string text;
        if (in && std::getline(in, text) && !text.empty()) return text;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    } while (std::chrono::steady_clock::now() < deadline);
    return {};
}

namespace {

// The script's test CA, server certificate and what else its --make-ca
// writes, made once per build and copied into `to`: the two RSA key pairs
// were most of a site's start, and most suites start a site per case. Named
// by the text of the script and of the shared TLS module, so an edit of
// either makes them again.
bool CopySharedCa(const std::string& script, const std::filesystem::path& to) {
    const std::string makers =
        ReadWholeFile(script) + ReadWholeFile(std::filesystem::path(script).parent_path() / "fake_tls.py");
    const std::string name = "ca_" + std::to_string(std::hash<std::string>{}(makers));
    const std::string made = SharedSample(name, {"python3", script, "--make-ca", kSampleOut});
    std::error_code error;
    if (made.empty()) return false;
    std::filesystem::copy(
        made, to, std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing, error);
    return !error;
}

}  // namespace

LocalSite::LocalSite(const std::filesystem::path& folder, const std::string& script,
                     const std::vector<std::string>& arguments, const std::string& log_name)
    : folder_(folder) {
    std::filesystem::create_directories(folder);
    if (!CopySharedCa(script, folder / "ca")) return;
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
