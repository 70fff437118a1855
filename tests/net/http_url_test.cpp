#include <gtest/gtest.h>

#include "net/http_url.h"
#include "net/httplib_transport.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(HttpUrl, OnlyHttpAndHttpsWithAHostAndNoUserPart) {
    const struct {
        const char* text;
        bool ok;
        const char* host;
        int port;
    } cases[] = {
        {"https://Kitsu.Example.com/api", true, "kitsu.example.com", 443},
        {"HTTP://127.0.0.1:8080", true, "127.0.0.1", 8080},
        {"https://[::1]:9443/x", true, "::1", 9443},
        {"ftp://host", false, "", 0},
        {"https://user@host", false, "", 0},
        {"https://host:0", false, "", 0},
        {"https://host:70000", false, "", 0},
        {"https://host:", false, "", 0},
        {"https:///path", false, "", 0},
    };
    for (const auto& c : cases) {
        const HttpUrl url = ParseHttpUrl(c.text);
        EXPECT_EQ(url.ok, c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(url.host, c.host) << c.text;
        EXPECT_EQ(url.port, c.port) << c.text;
    }
    EXPECT_EQ(ParseHttpUrl("https://[::1]:9443").Origin(), "https://[::1]:9443");
}

TEST(HttpTransport, ProxiesComeFromTheEnvironmentExceptForThisMachine) {
    testsupport::ScopedEnv proxy("HTTPS_PROXY", "http://proxy.example:3128");
    testsupport::ScopedEnv none("NO_PROXY", "internal.example,.corp");
    EXPECT_EQ(EnvironmentProxyFor("https", "kitsu.example.com"), "http://proxy.example:3128");
    EXPECT_EQ(EnvironmentProxyFor("https", "127.0.0.1"), "");
    EXPECT_EQ(EnvironmentProxyFor("https", "localhost"), "");
    EXPECT_EQ(EnvironmentProxyFor("https", "internal.example"), "");
    EXPECT_EQ(EnvironmentProxyFor("https", "site.corp"), "");
    std::string error;
    HttpTransportConfig config;
    config.base_url = "https://kitsu.example.com";
    config.proxy = "socks5://proxy:1080";
    EXPECT_EQ(MakeHttplibTransport(config, &error), nullptr);
    EXPECT_EQ(error, "the proxy is not an http://host:port URL");
    config.base_url = "ftp://kitsu.example.com";
    EXPECT_EQ(MakeHttplibTransport(config, &error), nullptr);
    EXPECT_EQ(error, "the site URL is not an http:// or https:// URL");
}

}  // namespace
