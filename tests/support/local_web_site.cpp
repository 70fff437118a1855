/*
 * Runs a lighttpd process for as long as the object lives. The constructor writes the
 * configuration, spawns the server on a picked port and polls that port until a connection
 * succeeds; the destructor ends the process and reaps it. A failed start does not throw, so
 * callers have to look at Ready().
 */
#include "tests/support/local_web_site.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "platform/tcp_socket.h"
#include "tests/support/free_port.h"
#include "tests/support/loopback_client.h"
#include "tests/support/machine_load.h"
#include "tests/support/temp_dir.h"

extern char** environ;

namespace testsupport {
namespace {

bool Answers(uint16_t port) {
    TcpSocket probe;
    std::string error;
    return ConnectToLoopback(port, probe, error);
}

}  // namespace

LocalWebSite::LocalWebSite(const std::filesystem::path& root, const std::filesystem::path& work)
    : port_(PickFreeLoopbackPort()) {
    const std::filesystem::path config = work / "lighttpd.conf";
    // No stat cache: a test rewrites files between requests.
    WriteWholeFile(config, "server.document-root = \"" + root.string() + "\"\nserver.port = " + std::to_string(port_) +
                               "\nserver.bind = \"127.0.0.1\"\nserver.stat-cache-engine = \"disable\"\n"
                               "server.errorlog = \"" +
                               (work / "lighttpd.log").string() +
                               "\"\n"
                               "mimetype.assign = (\"\" => \"application/octet-stream\")\n");
    // -D keeps lighttpd in the foreground, so pid_ stays the server's own process, the one the
    // destructor signals and waits for.
    std::vector<std::string> texts{"/usr/sbin/lighttpd", "-D", "-f", config.string()};
    std::vector<char*> argv;
    // argv points into `texts`, which must stay unchanged until the spawn.
    for (std::string& text : texts) argv.push_back(text.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        // The destructor skips a pid of -1; kill would take it as every process it may signal.
        pid_ = -1;
        return;
    }
    using namespace std::chrono_literals;
    // When time runs out ready_ stays false, but pid_ is kept so that the destructor still ends
    // the process.
    for (auto deadline = DeadlineAfter(20s); std::chrono::steady_clock::now() < deadline;
         std::this_thread::sleep_for(20ms)) {
        if (Answers(port_)) {
            ready_ = true;
            return;
        }
    }
}

LocalWebSite::~LocalWebSite() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

std::string LocalWebSite::Url(const std::string& path) const {
    // The path is appended as it stands, so it has to bring its leading slash.
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

}  // namespace testsupport
