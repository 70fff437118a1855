// The HTTPS transport against real servers on 127.0.0.1: answers, redirects
// left to the caller, time-outs, and certificates that are or are not trusted.
#include "net/httplib_transport.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "net/http_url.h"
#include "tests/support/run_program.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace std::chrono_literals;

// A server of the test on a free loopback port, run on its own thread.
template <typename Server>
class RunningServer {
public:
    template <typename... Arguments>
    explicit RunningServer(Arguments&&... arguments) : server(std::forward<Arguments>(arguments)...) {}
    void Start() {
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        // Bound already: requests wait in the backlog until the loop runs.
        while (!server.is_running()) std::this_thread::sleep_for(5ms);
    }
    ~RunningServer() {
        server.stop();
        if (thread.joinable()) thread.join();
    }
    Server server;
    int port = 0;
    std::thread thread;
};

HttpTransportConfig SiteConfig(const std::string& scheme, int port) {
    HttpTransportConfig config;
    config.base_url = scheme + "://127.0.0.1:" + std::to_string(port) + "/api";
    config.read_timeout_s = 1;
    return config;
}

TEST(HttplibTransport, AnswersComeBackAsTheyAreAndFailuresAsKinds) {
    RunningServer<httplib::Server> site;
    site.server.Post("/api/echo", [](const httplib::Request& request, httplib::Response& response) {
        response.set_content(request.body + "|" + request.get_header_value("Content-Type"), "text/plain");
    });
    site.server.Get("/api/moved", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/api/elsewhere");
    });
    site.server.Get("/api/slow", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(1500ms);
        response.set_content("late", "text/plain");
    });
    site.Start();
    std::string error;
    auto transport = MakeHttplibTransport(SiteConfig("http", site.port), &error);
    ASSERT_TRUE(transport) << error;

    HttpRequest post;
    post.method = "POST";
    post.url = "/echo";
    post.body = "{}";
    HttpResponse answer = transport->Send(post);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.body, "{}|application/json");

    HttpRequest moved;
    moved.url = "/moved";
    EXPECT_EQ(transport->Send(moved).status, 302);  // the caller decides whether to follow

    HttpRequest odd;
    odd.method = "BREW";
    answer = transport->Send(odd);
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.error_kind, "network");
    EXPECT_EQ(answer.error_message, "unsupported method BREW");

    HttpRequest slow;
    slow.url = "/slow";
    answer = transport->Send(slow);
    EXPECT_EQ(answer.status, 0);
    EXPECT_EQ(answer.error_kind, "timeout");

    auto nobody = MakeHttplibTransport(SiteConfig("http", site.port + 1 == 65536 ? 1 : site.port + 1), &error);
    EXPECT_EQ(nobody->Send(HttpRequest{}).error_kind, "network");
    EXPECT_FALSE(MakeHttplibTransport(HttpTransportConfig{"ftp://host"}, &error));
}

// A self-signed certificate "<name>.pem" (key "<name>_key.pem") for one IP
// address, and a site on 127.0.0.1 that answers "pong" with it.
class PingSite {
public:
    PingSite(const testsupport::TempDir& dir, const std::string& name, const std::string& address)
        : certificate((dir / (name + ".pem")).string()), key((dir / (name + "_key.pem")).string()) {
        made = testsupport::RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                                        "-subj", "/CN=" + name, "-addext", "subjectAltName=IP:" + address, "-keyout",
                                        key, "-out", certificate}) == 0;
        site = std::make_unique<RunningServer<httplib::SSLServer>>(certificate.c_str(), key.c_str());
        site->server.Get("/api/ping", [](const httplib::Request&, httplib::Response& response) {
            response.set_content("pong", "text/plain");
        });
        site->Start();
    }
    std::string certificate, key;
    bool made = false;
    std::unique_ptr<RunningServer<httplib::SSLServer>> site;
};

TEST(HttplibTransport, AnUntrustedCertificateIsATlsFailure) {
    testsupport::TempDir dir;
    const PingSite site(dir, "cert", "127.0.0.1");
    ASSERT_TRUE(site.made);
    const int port = site.site->port;
    HttpRequest ping;
    ping.url = "/ping";
    std::string error;

    unsetenv("SSL_CERT_FILE");
    const HttpResponse refused = MakeHttplibTransport(SiteConfig("https", port), &error)->Send(ping);
    EXPECT_EQ(refused.status, 0);
    EXPECT_EQ(refused.error_kind, "tls") << refused.error_message;

    // The site's own CA file, and the environment's trust file, are both trusted.
    HttpTransportConfig with_ca = SiteConfig("https", port);
    with_ca.ca_cert_file = site.certificate;
    EXPECT_EQ(MakeHttplibTransport(with_ca, &error)->Send(ping).body, "pong");
    setenv("SSL_CERT_FILE", site.certificate.c_str(), 1);
    EXPECT_EQ(MakeHttplibTransport(SiteConfig("https", port), &error)->Send(ping).body, "pong");
    unsetenv("SSL_CERT_FILE");

    // A trusted certificate made for another host is refused, and said so.
    const PingSite other(dir, "elsewhere", "127.0.0.2");
    ASSERT_TRUE(other.made);
    HttpTransportConfig wrong_host = SiteConfig("https", other.site->port);
    wrong_host.ca_cert_file = other.certificate;
    const HttpResponse elsewhere = MakeHttplibTransport(wrong_host, &error)->Send(ping);
    EXPECT_EQ(elsewhere.error_kind, "tls");
    EXPECT_EQ(elsewhere.error_message, "the site's certificate was not trusted (it is made for another host name)");
}

// A dripping site keeps each read short of the read time-out, so only the
// whole-request deadline ends it; a hung one ends at once on cancel or abort.
TEST(HttplibTransport, DeadlineCancelAndAbortEndARequestThatWouldNotEnd) {
    std::atomic<bool> released{false};
    RunningServer<httplib::Server> site;
    site.server.Get("/api/drip", [&released](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider("text/plain", [&released](size_t, httplib::DataSink& sink) {
            std::this_thread::sleep_for(100ms);
            return !released.load() && sink.write("x", 1);
        });
    });
    site.server.Get("/api/hang", [&released](const httplib::Request&, httplib::Response& response) {
        while (!released.load()) std::this_thread::sleep_for(20ms);
        response.set_content("late", "text/plain");
    });
    site.Start();
    struct Case {
        const char* path;
        int32_t total_s;
        bool cancel;
        bool abort;
        const char* kind;
    } cases[] = {
        {"/drip", 1, false, false, "timeout"},
        {"/hang", 0, true, false, "cancelled"},
        {"/hang", 0, false, true, "network"},
    };
    for (const Case& c : cases) {
        HttpTransportConfig config = SiteConfig("http", site.port);
        config.read_timeout_s = 30;
        config.total_timeout_s = 30;
        std::string error;
        auto transport = MakeHttplibTransport(config, &error);
        ASSERT_TRUE(transport) << error;
        std::atomic<bool> cancel{false};
        HttpRequest request;
        request.url = c.path;
        request.total_timeout_s = c.total_s;
        request.cancelled = [&cancel] { return cancel.load(); };
        std::thread breaker([&] {
            std::this_thread::sleep_for(300ms);
            if (c.cancel) cancel.store(true);
            if (c.abort) transport->Abort();
        });
        const HttpResponse answer = transport->Send(request);
        breaker.join();
        EXPECT_EQ(answer.status, 0) << c.path;
        // Waiting for the site would end by the 30 s read or total timeout, a "timeout".
        EXPECT_EQ(answer.error_kind, c.kind) << c.path << ": " << answer.error_message;
    }
    released.store(true);
}

TEST(HttplibTransport, AProxyAddressKeepsItsCredentials) {
    const ProxyAddress proxy = ParseProxyAddress("http://ann:s%3Acret@proxy.studio:3128/");
    ASSERT_TRUE(proxy.ok);
    EXPECT_EQ(proxy.host, "proxy.studio");
    EXPECT_EQ(proxy.port, 3128);
    EXPECT_EQ(proxy.user, "ann");
    EXPECT_EQ(proxy.password, "s%3Acret");
    EXPECT_FALSE(ParseProxyAddress("https://proxy:3128").ok);
}

}  // namespace
