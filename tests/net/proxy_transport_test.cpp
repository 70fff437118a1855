// The HTTPS transport through a real proxy (tinyproxy on loopback): a
// tunnel for the site, the proxy's credentials, refusals that must end (the
// HTTP library alone would wait for ever on them) and a proxy that is not
// there, and the environment's proxy with its exceptions.
#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "net/httplib_transport.h"
#include "tests/fakes/fake_process.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"
#include "tests/support/skip_kind.h"

namespace proxy_transport_test {

using namespace std::chrono_literals;

int FreeLoopbackPort() {
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(probe);
    return ntohs(address.sin_port);
}

// The machine's own name when it resolves to a loopback address: a site under
// that name is not loopback to the transport, so it takes the proxy.
std::string LoopbackHostName() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    addrinfo hints{};
    hints.ai_family = AF_INET;
    addrinfo* found = nullptr;
    if (::getaddrinfo(name, nullptr, &hints, &found) != 0) return {};
    const uint32_t address = ntohl(reinterpret_cast<sockaddr_in*>(found->ai_addr)->sin_addr.s_addr);
    ::freeaddrinfo(found);
    return (address >> 24) == 127 && std::string(name).find('.') == std::string::npos ? name : std::string();
}

std::string WholeFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class ProxyTransport : public ::testing::Test {
protected:
    void SetUp() override {
        host_ = LoopbackHostName();
        if (host_.empty() || testsupport::RunProgram({"tinyproxy", "-v"}) != 0)
            SKIP_MISSING() << "needs tinyproxy and a host name that resolves to a loopback address";
        ASSERT_EQ(testsupport::RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                           "-subj", "/CN=site", "-addext", "subjectAltName=DNS:" + host_, "-keyout",
                                           (dir_ / "key.pem").string(), "-out", (dir_ / "cert.pem").string()}),
                  0);
        site_ = std::make_unique<httplib::SSLServer>((dir_ / "cert.pem").c_str(), (dir_ / "key.pem").c_str());
        site_->Get("/api/ping", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("pong", "text/plain");
        });
        site_port_ = site_->bind_to_any_port("127.0.0.1");
        site_thread_ = std::thread([this] { site_->listen_after_bind(); });
        while (!site_->is_running()) std::this_thread::sleep_for(5ms);

        proxy_port_ = FreeLoopbackPort();
        std::ofstream(dir_ / "tinyproxy.conf")
            << "Port " << proxy_port_ << "\nListen 127.0.0.1\nTimeout 30\nAllow 127.0.0.1\n"
            << "LogLevel Info\nLogFile \"" << (dir_ / "tinyproxy.log").string() << "\"\n"
            << "BasicAuth ann s3cret\n";
        proxy_pid_ = testsupport::SpawnWith({"tinyproxy", "-d", "-c", (dir_ / "tinyproxy.conf").string()}, {},
                                            (dir_ / "tinyproxy.out").string());
        for (int i = 0; i < 200 && WholeFile(dir_ / "tinyproxy.log").find("listening on") == std::string::npos; ++i)
            std::this_thread::sleep_for(25ms);
    }
    void TearDown() override {
        if (proxy_pid_ > 0) testsupport::EndGroup(proxy_pid_);
        if (site_) site_->stop();
        if (site_thread_.joinable()) site_thread_.join();
        unsetenv("HTTPS_PROXY");
        unsetenv("NO_PROXY");
    }

    HttpResponse Ping(const std::string& proxy) {
        HttpTransportConfig config;
        config.base_url = "https://" + host_ + ":" + std::to_string(site_port_) + "/api";
        config.proxy = proxy;
        config.ca_cert_file = (dir_ / "cert.pem").string();
        config.total_timeout_s = 20;
        std::string error;
        auto transport = MakeHttplibTransport(config, &error);
        EXPECT_TRUE(transport) << error;
        HttpRequest ping;
        ping.url = "/ping";
        return transport ? transport->Send(ping) : HttpResponse{};
    }

    // How many tunnels the proxy opened to the site.
    std::size_t Tunnels() const {
        const std::string log = WholeFile(dir_ / "tinyproxy.log");
        const std::string line = "CONNECT " + host_ + ":" + std::to_string(site_port_);
        std::size_t count = 0;
        for (std::size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
        return count;
    }

    testsupport::TempDir dir_;
    std::string host_;
    std::unique_ptr<httplib::SSLServer> site_;
    int site_port_ = 0;
    std::thread site_thread_;
    int proxy_port_ = 0;
    pid_t proxy_pid_ = -1;
};

TEST_F(ProxyTransport, TheSiteIsReachedThroughTheProxyOnlyWithItsCredentials) {
    const std::string proxy = "127.0.0.1:" + std::to_string(proxy_port_);
    const HttpResponse through = Ping("http://ann:s3cret@" + proxy);
    EXPECT_EQ(through.body, "pong") << through.error_kind << ": " << through.error_message;
    EXPECT_GE(Tunnels(), 1u);

    struct Case {
        std::string proxy;
        const char* why;
    } refusals[] = {
        {"http://" + proxy, "no credentials"},
        {"http://ann:wrong@" + proxy, "wrong credentials"},
        {"http://127.0.0.1:" + std::to_string(FreeLoopbackPort()), "nobody listens"},
    };
    for (const Case& c : refusals) {
        const HttpResponse refused = Ping(c.proxy);
        EXPECT_EQ(refused.status, 0) << c.why;
        EXPECT_EQ(refused.error_kind, "proxy") << c.why << ": " << refused.error_message;
    }
}

TEST_F(ProxyTransport, TheEnvironmentsProxyIsTakenUnlessNoProxyNamesTheSite) {
    setenv("HTTPS_PROXY", ("http://ann:s3cret@127.0.0.1:" + std::to_string(proxy_port_)).c_str(), 1);
    EXPECT_EQ(Ping("").body, "pong");
    const std::size_t tunnels = Tunnels();
    EXPECT_GE(tunnels, 1u);
    EXPECT_EQ(Ping("direct").body, "pong");
    setenv("NO_PROXY", ("other.example," + host_).c_str(), 1);
    EXPECT_EQ(Ping("").body, "pong");
    EXPECT_EQ(Tunnels(), tunnels);
}

}  // namespace proxy_transport_test
