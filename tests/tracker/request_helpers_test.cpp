/*
 * Checks the helpers around tracker requests on plain strings and hand-filled responses: hiding
 * secrets in log text, turning an HTTP response into an error kind and message, and reducing a
 * site's URL to a key.
 */
#include <gtest/gtest.h>

#include "tracker/request_helpers.h"

namespace {

TEST(TrackerRedaction, SecretsNeverSurviveALogLine) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"GET /x?token=abc123&page=2", "GET /x?token=[redacted]&page=2"},
        {"Authorization: Bearer abc.def", "Authorization: Bearer [redacted]"},
        {"api_key=K1 password: hunter2", "api_key=[redacted] password: [redacted]"},
        {"got eyJhbGciOiJIUzI1NiJ9.payload", "got [redacted]"},
        {"no Password for this site", "no Password for this site"},
    };
    // The label stays and its value goes. A bare word such as Password, with no = or : after it,
    // is left alone.
    for (const auto& c : cases) EXPECT_EQ(RedactForLog(c.in), c.out) << c.in;
    // Here listed values are replaced wherever they stand, yet the three-letter abc stays although
    // it is listed.
    EXPECT_EQ(MaskSecretValues("pw hunter22 and abc", {"hunter22", "abc"}), "pw *** and abc");
}

TEST(TrackerErrors, KindsFollowTheStatus) {
    const struct {
        int32_t status;
        const char* kind;
    } cases[] = {{401, "auth_failed"}, {403, "forbidden"},   {404, "not_found"},   {429, "rate_limited"},
                 {400, "bad_request"}, {302, "bad_request"}, {503, "server_error"}};
    // A redirect counts as an error too: 302 gives bad_request, like 400.
    for (const auto& c : cases) {
        HttpResponse response;
        response.status = c.status;
        EXPECT_EQ(TrackerErrorFromHttpStatus(response, "GET /a").kind, c.kind) << c.status;
    }
    HttpResponse limited;
    limited.status = 429;
    limited.headers = {{"Retry-After", "12"}};
    EXPECT_EQ(TrackerErrorFromHttpStatus(limited, "GET /a").message, "GET /a: HTTP 429, retry after 12 s");
    // No status is set here, so the kind comes from the response's own error_kind.
    HttpResponse silent;
    silent.error_kind = "timeout";
    silent.error_message = "read timed out";
    EXPECT_EQ(TrackerErrorFromHttpStatus(silent, "GET /a").kind, "timeout");
}

TEST(TrackerSiteKeys, HostLowerCasedAndPortOnlyWhenNotTheDefault) {
    EXPECT_EQ(SiteKeyOfUrl("https://Kitsu.Example.com/api"), "kitsu.example.com");
    EXPECT_EQ(SiteKeyOfUrl("https://host:8443"), "host:8443");
    EXPECT_EQ(SiteKeyOfUrl("http://host:80"), "host");
    EXPECT_EQ(SiteKeyOfUrl("nonsense"), "");
    // One /api is removed, with or without a slash after it, and only in lower case.
    EXPECT_EQ(StripApiSuffix("https://k.example/api/"), "https://k.example");
    EXPECT_EQ(StripApiSuffix("https://k.example/API"), "https://k.example/API");
    EXPECT_EQ(StripApiSuffix("https://k.example/api/api"), "https://k.example/api");
}

}  // namespace
