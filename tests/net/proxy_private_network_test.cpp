// The HTTP transport through a real proxy (tinyproxy) on 127.0.0.1: the site
// stands on an address of the test's private network that is not a loopback
// one, since loopback sites never take a proxy. Proxy credentials, NO_PROXY
// and a proxy that is down are checked against what the site and the proxy
// really saw.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include "net/httplib_transport.h"
#include "tests/app/end_to_end/private_network.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

extern char** environ;

namespace proxy_private_network_test {

using namespace std::chrono_literals;

constexpr const char* kSiteAddress = "10.88.0.1";

// A tinyproxy of the test, stopped (by its own pid) when the object goes.
class Tinyproxy {
public:
    Tinyproxy(const std::filesystem::path& dir, int port, bool with_credentials) {
        const std::filesystem::path config = dir / "tinyproxy.conf";
        log_ = dir / "tinyproxy.log";
        std::ofstream(config) << "Port " << port << "\nListen 127.0.0.1\nTimeout 10\nMaxClients 8\nLogLevel Info\n"
                              << (with_credentials ? "BasicAuth ann s3cret\n" : "");
        std::string program = "tinyproxy", foreground = "-d", config_flag = "-c", config_path = config.string();
        char* argv[] = {program.data(), foreground.data(), config_flag.data(), config_path.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 2, 1);
        if (posix_spawnp(&pid_, "tinyproxy", &actions, nullptr, argv, environ) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        // Listening once a plain connection is taken.
        for (int k = 0; k < 100 && pid_ > 0; ++k) {
            httplib::Client probe("127.0.0.1", port);
            probe.set_connection_timeout(0, 100000);
            if (probe.Get("/")) return;
            std::this_thread::sleep_for(50ms);
        }
    }
    ~Tinyproxy() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool Started() const { return pid_ > 0; }
    std::string Log() const {
        std::ifstream file(log_);
        return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }

private:
    pid_t pid_ = -1;
    std::filesystem::path log_;
};

// An environment variable set for one test.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
    ~ScopedEnvironment() { unsetenv(name_); }

private:
    const char* name_;
};

class ProxyTransportInPrivateNetwork : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string refusal = testsupport::EnterPrivateNetwork();
        if (!refusal.empty()) SKIP_MISSING() << refusal;
        if (testsupport::RunProgram({"tinyproxy", "-v"}) != 0) SKIP_MISSING() << "needs tinyproxy";
        // Added once per process; a second add fails harmlessly.
        testsupport::RunProgram({"ip", "addr", "add", std::string(kSiteAddress) + "/32", "dev", "lo"});
        for (const char* name : {"HTTP_PROXY", "http_proxy", "HTTPS_PROXY", "https_proxy", "NO_PROXY", "no_proxy"})
            unsetenv(name);
        site_.Get("/api/hello", [this](const httplib::Request& request, httplib::Response& response) {
            via_ = request.get_header_value("Via");
            response.set_content("hello", "text/plain");
        });
        site_port_ = site_.bind_to_any_port(kSiteAddress);
        ASSERT_GT(site_port_, 0) << "the site address could not be bound";
        site_thread_ = std::thread([this] { site_.listen_after_bind(); });
        while (!site_.is_running()) std::this_thread::sleep_for(5ms);
        proxy_port_ = FreePort();
    }
    void TearDown() override {
        site_.stop();
        if (site_thread_.joinable()) site_thread_.join();
    }

    // A loopback port that was free a moment ago (the socket is closed again).
    static int FreePort() {
        const int probe = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        close(probe);
        return port;
    }

    HttpResponse Hello() {
        HttpTransportConfig config;
        config.base_url = "http://" + std::string(kSiteAddress) + ":" + std::to_string(site_port_) + "/api";
        config.connect_timeout_s = 3;
        config.read_timeout_s = 3;
        std::string error;
        const std::unique_ptr<ITransport> transport = MakeHttplibTransport(config, &error);
        if (!transport) {
            HttpResponse failed;
            failed.error_kind = "maker";
            failed.error_message = error;
            return failed;
        }
        HttpRequest request;
        request.method = "GET";
        request.url = "/hello";
        return transport->Send(request);
    }

    std::string ProxyUrl(const std::string& credentials) const {
        return "http://" + credentials + "127.0.0.1:" + std::to_string(proxy_port_);
    }

    testsupport::TempDir dir_;
    httplib::Server site_;
    std::thread site_thread_;
    int site_port_ = 0;
    int proxy_port_ = 0;
    std::string via_;
};

TEST_F(ProxyTransportInPrivateNetwork, RequestsGoThroughTheEnvironmentsProxyWithItsCredentials) {
    Tinyproxy proxy(dir_.Path(), proxy_port_, true);
    ASSERT_TRUE(proxy.Started());
    {
        ScopedEnvironment variable("HTTP_PROXY", ProxyUrl("ann:s3cret@"));
        const HttpResponse answer = Hello();
        EXPECT_EQ(answer.status, 200) << answer.error_kind << ": " << answer.error_message << "\n" << proxy.Log();
        EXPECT_EQ(answer.body, "hello");
        EXPECT_NE(via_.find("tinyproxy"), std::string::npos) << "the site saw no proxy: Via \"" << via_ << "\"";
    }
    {
        // Without the credentials the proxy refuses: a failure of the proxy, not an answer of the site.
        ScopedEnvironment variable("HTTP_PROXY", ProxyUrl(""));
        via_.clear();
        const HttpResponse refused = Hello();
        EXPECT_EQ(refused.error_kind, "proxy") << refused.status << " " << refused.error_message;
        EXPECT_TRUE(via_.empty());
    }
}

TEST_F(ProxyTransportInPrivateNetwork, NoProxyNamesTheSiteAndADownProxyIsAProxyFailure) {
    {
        Tinyproxy proxy(dir_.Path(), proxy_port_, false);
        ASSERT_TRUE(proxy.Started());
        ScopedEnvironment variable("http_proxy", ProxyUrl(""));
        ScopedEnvironment bypass("NO_PROXY", std::string("example.com, ") + kSiteAddress);
        const HttpResponse answer = Hello();
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(via_.empty()) << "NO_PROXY names the site, yet it came through " << via_;
    }
    // The proxy is gone: the failure names the proxy, not the site.
    ScopedEnvironment variable("http_proxy", ProxyUrl(""));
    const HttpResponse answer = Hello();
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.error_kind, "proxy") << answer.error_message;
}

}  // namespace proxy_private_network_test
