#include "foundation/redaction.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

struct RedactCase {
    std::string input;
    std::string expected;
};

void ExpectRedactions(const std::vector<RedactCase>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(RedactSecrets(c.input), c.expected) << c.input;
    }
}

const std::string kJwt = "eyJhbGciOiJIUzI1NiJ9.eyJzdWIiOiIxIn0.c2lnbmF0dXJl";

TEST(RedactSecrets, RedactsTokensInLogLines) {
    ExpectRedactions({
        {"[Net] Authorization: Bearer abc123.def-456", "[Net] Authorization: Bearer [redacted]"},
        {"[Session] GET /join?t=s3cr3t&room=7", "[Session] GET /join?t=[redacted]&room=7"},
        {"[Session] url https://relay/x?T=s3cr3t", "[Session] url https://relay/x?T=[redacted]"},
        {"[Online] host jwt " + kJwt + " ok", "[Online] host jwt [redacted] ok"},
        {"[Online] got " + kJwt, "[Online] got [redacted]"},
        {kJwt, "[redacted]"},
        {"[IPC] access_token=abc;next", "[IPC] access_token=[redacted];next"},
        {"token: Bearer abc", "token: Bearer [redacted]"},
        {"tokens used 5", "tokens [redacted] 5"},
        {"tokenizer output", "tokenizer [redacted]"},
        {"TOKEN='abc def'", "TOKEN='[redacted]'"},
        {"token=)abc", "token=)abc"},  // a value may not begin with a terminator
    });
}

TEST(RedactSecrets, RedactsPasswordsAndSecrets) {
    ExpectRedactions({
        {"password=hunter2&user=bob", "password=[redacted]&user=bob"},
        {"DB_PASSWORD=hunter2", "DB_PASSWORD=[redacted]"},
        {"passwd: hunter2", "passwd: [redacted]"},
        {"client_secret=abc,scope=all", "client_secret=[redacted],scope=all"},
        {"[Tracker] Secret \"xyz\" kept", "[Tracker] Secret \"[redacted]\" kept"},
    });
}

TEST(RedactSecrets, RedactsValuesInJsonTexts) {
    ExpectRedactions({
        {R"({"token":"abc"})", R"({"token":"[redacted]"})"},
        {R"({"access_token": "abc", "expires_in": 3600})", R"({"access_token": "[redacted]", "expires_in": 3600})"},
        {R"({"password":"p@ss word"})", R"({"password":"[redacted]"})"},
        {R"({"secret": 12345})", R"({"secret": [redacted]})"},
        {R"({"id_token":")" + kJwt + R"("})", R"({"id_token":"[redacted]"})"},
        // An escaped quote inside the value does not end it early.
        {R"({"password":"ab\"cd"})", R"({"password":"[redacted]"})"},
        // JSON held as a string inside JSON.
        {R"({"msg":"{\"token\":\"abc\",\"n\":1}"})", R"({"msg":"{\"token\":\"[redacted]\",\"n\":1}"})"},
    });
}

TEST(RedactSecrets, LeavesOtherTextAlone) {
    ExpectRedactions({
        {"", ""},
        {"[Export] wrote 120 frames to /tmp/out.mov", "[Export] wrote 120 frames to /tmp/out.mov"},
        {"set=abc at=def", "set=abc at=def"},  // t= only at the start of a word
        {"x" + kJwt, "x" + kJwt},              // JWT shape after a letter
        {"eyJshort", "eyJshort"},              // under ten token characters
        {"token", "token"},
        {"token:", "token:"},
        {"token=;x", "token=;x"},
        {"caf\xC3\xA9 \xFF", "caf\xC3\xA9 \xFF"},
    });
}

// Whatever the shape, the secret itself never survives.
TEST(RedactSecrets, NeverLeaksTheSecretOfAnyShape) {
    const std::string secret = "Zq8_hunter2-value.42";
    const std::vector<std::string> shapes = {
        "Authorization: Bearer %",
        "authorization: bearer %",
        "?t=%&x=1",
        "&t=%",
        "token %",
        "token=%",
        "jwt: %",
        "bearer=%",
        "password %",
        "passwd='%'",
        "secret:\t%",
        "X-Auth-Token: %",
        "refresh_token=\"%\"",
        "{\"token\":\"%\"}",
        "{\"Password\" : \"%\"}",
        "{\"client_secret\":\"%\"}",
    };
    for (const auto& shape : shapes) {
        std::string text = shape;
        text.replace(text.find('%'), 1, secret);
        const std::string line = "[Session] before " + text + " after";
        const std::string redacted = RedactSecrets(line);
        EXPECT_EQ(redacted.find(secret), std::string::npos) << line << " -> " << redacted;
        EXPECT_NE(redacted.find("[redacted]"), std::string::npos) << line;
    }
}

TEST(RedactSecrets, RedactsSerializedJsonDocuments) {
    const nlohmann::json document = {
        {"user", "bob"},
        {"host_jwt", "v1-alpha"},
        {"host_token", "v2-bravo"},
        {"password", "q7\"w9"},
        {"nested", {{"api_secret", "v4-delta"}}},
    };
    for (const int indent : {-1, 4}) {
        const std::string redacted = RedactSecrets(document.dump(indent));
        SCOPED_TRACE(redacted);
        for (const std::string secret : {"v1-alpha", "v2-bravo", "q7", "w9", "v4-delta"}) {
            EXPECT_EQ(redacted.find(secret), std::string::npos) << secret;
        }
        EXPECT_NE(redacted.find("bob"), std::string::npos);
    }
}

TEST(PathStartsAt, FindsPathBeginnings) {
    struct Case {
        std::string text;
        std::size_t pos;
        bool expected;
    };
    const std::vector<Case> cases = {
        {"open C:\\media\\a.mov failed", 5, true},  // drive path after a space
        {"open C:/media/a.mov", 5, true},
        {"xC:\\media", 1, false},              // inside a word
        {"path=media\\clip.mov", 5, true},     // relative path with a backslash
        {"share \\\\server\\clips", 6, true},  // network path
        {"see ~/clips", 4, true},
        {"(/home/user/a.mov)", 1, true},
        {"/home/user/a.mov", 0, true},
        {"a / b", 2, false},  // a lone slash
        {"end /", 4, false},  // a slash at the end
        {"word here", 0, false},
        {"a \"quoted", 2, false},  // a stop byte
        {"a  b", 1, false},        // white space
        {"abc", 3, false},         // past the end
        {"abc", 99, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PathStartsAt(c.text, c.pos), c.expected) << c.text << " at " << c.pos;
    }
}

}  // namespace
