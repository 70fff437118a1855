// The shared request pieces: URL splitting, the relay's JSON POST, the Range value.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "net/request_helpers.h"

namespace {

TEST(RequestHelpers, FullUrlsSplitIntoSiteAndTarget) {
    struct Case {
        const char* url;
        const char* origin;
        const char* target;
    } const cases[] = {
        {"https://Updates.Example/a/b/?x=1&y=%2F#part", "https://updates.example:443", "/a/b/?x=1&y=%2F"},
        {"http://127.0.0.1:8080", "http://127.0.0.1:8080", "/"},
        {"https://site.example?q=1", "https://site.example:443", "/?q=1"},
        {"https://site.example#only", "https://site.example:443", "/"},
        {"http://[::1]:9/p", "http://[::1]:9", "/p"},
    };
    for (const Case& c : cases) {
        const UrlParts parts = SplitRequestUrl(c.url);
        ASSERT_TRUE(parts.ok) << c.url;
        EXPECT_EQ(parts.origin, c.origin) << c.url;
        EXPECT_EQ(parts.target, c.target) << c.url;
    }
    for (const char* refused : {"ftp://site.example/x", "site.example/x", "https://user@site.example/", ""})
        EXPECT_FALSE(SplitRequestUrl(refused).ok) << refused;
}

TEST(RequestHelpers, TheRelaysJsonPost) {
    const HttpRequest signed_in = MakeBearerJsonPost("/api/v1/sessions", {{"name", "Caf\u00e9"}, {"a", 1}}, "tok");
    EXPECT_EQ(signed_in.method, "POST");
    EXPECT_EQ(signed_in.url, "/api/v1/sessions");
    EXPECT_EQ(signed_in.content_type, "application/json");
    EXPECT_EQ(signed_in.body, "{\"a\":1,\"name\":\"Caf\u00e9\"}");
    ASSERT_EQ(signed_in.headers.size(), 1u);
    EXPECT_EQ(signed_in.headers[0], (std::pair<std::string, std::string>{"Authorization", "Bearer tok"}));
    EXPECT_TRUE(MakeBearerJsonPost("/x", nlohmann::json::object(), "").headers.empty());
}

TEST(RequestHelpers, RangeValues) {
    EXPECT_EQ(RangeHeaderValue(1048576), "bytes=1048576-");
    EXPECT_EQ(RangeHeaderValue(0), "bytes=0-");
}

}  // namespace
