/*
 * Fixes the text rules for web addresses, partial-download paths, recipient lists and model files.
 * Tables pair inputs with their expected answers, and the refusals matter as much as the matches:
 * an address or header that does not fit gives an empty string, false or -1 instead of a best
 * guess. Where an empty string is also a good answer, as with the mirror address, a separate flag
 * tells the two apart.
 */
#include "foundation/url_helpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(OriginOf, KeepsSchemeAndAuthorityLowerCased) {
    struct Case {
        std::string url;
        std::string origin;
    };
    // The authority ends at the first slash, question mark or hash, and the port stays. Other
    // schemes, an empty host and a user part give no origin at all.
    const std::vector<Case> cases = {
        {"HTTPS://Relay.Example.COM:8443/api/v1?x=Y#F", "https://relay.example.com:8443"},
        {"http://host?q=1", "http://host"},
        {"http://host#frag", "http://host"},
        {"https://[::1]:9000/", "https://[::1]:9000"},
        {"ftp://host/", ""},
        {"ws://localhost/", ""},
        {"host/path", ""},
        {"http://", ""},
        {"http:///path", ""},
        {"http://user:pw@host/", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OriginOf(c.url), c.origin) << c.url;
    }
}

TEST(IsLoopbackUrl, AcceptsOnlyThisComputer) {
    struct Case {
        std::string url;
        bool loopback;
    };
    const std::vector<Case> cases = {
        {"http://localhost:8080/x", true},
        {"HTTP://LOCALHOST:8080/x", true},
        {"https://localhost", true},
        {"http://[::1]:9000", true},
        {"http://[::1]/log", true},
        {"http://[::1]x", false},
        {"http://127.0.0.1/", true},
        {"https://127.10.20.30:8443/api", true},
        {"http://127.1/", false},
        {"http://127.0.0.1.example.com/", false},
        {"http://127.0.0.1\\evil.example/", false},
        {"http://localhost.example.com/", false},
        {"http://user@localhost/", false},
        {"http://127.0.0.1@evil.example/", false},
        {"ws://localhost/", false},
        {"ftp://localhost/", false},
        {"http://10.0.0.1/", false},
        {"localhost:8080", false},
        {"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsLoopbackUrl(c.url), c.loopback) << c.url;
    }
}

// Only the literal addresses and "localhost": a name that merely begins with
// "127." is someone else's machine.
TEST(IsLoopbackHost, TestsTheNameAsText) {
    struct Case {
        std::string host;
        bool loopback;
    };
    const std::vector<Case> cases = {
        {"localhost", true},
        {"LocalHost", true},
        {"::1", true},
        {"[::1]", true},
        {"0:0:0:0:0:0:0:1", true},
        {"127.0.0.2", true},
        {"127.255.255.254", true},
        {"127.evil.example", false},
        {"127.0.0.1.example.com", false},
        {"127.1", false},
        {"127.0.0.256", false},
        {"127.0.0.1 ", false},
        {"128.0.0.1", false},
        {"::2", false},
        {"[::1", false},
        {"10.0.0.1", false},
        {"127", false},
        {"", false},
        {"localhost.", false},
        {"localhost.evil.example", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsLoopbackHost(c.host), c.loopback) << c.host;
    }
}

TEST(ParseContentRangeStart, ReadsTheFirstBytePosition) {
    struct Case {
        std::string header;
        std::int64_t start;
    };
    // Failure is -1 because 0 is a valid start. The limit of fifteen digits keeps the value far
    // below the int64_t maximum. The dash is required, but the end is not compared with the start:
    // "999999999999999-1" is accepted.
    const std::vector<Case> cases = {
        {"bytes 100-199/1000", 100},
        {"Bytes  0-0/1", 0},
        {"BYTES 7-8/*", 7},
        {"bytes 999999999999999-1/2", 999999999999999},  // fifteen digits
        {"bytes 1000000000000000-1/2", -1},              // sixteen digits
        {"bytes=100-199", -1},
        {"bytes 100", -1},
        {"bytes 100/1000", -1},
        {"bytes */1000", -1},
        {"bytes ", -1},
        {"bytes", -1},
        {"1-2/3", -1},
        {"", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseContentRangeStart(c.header), c.start) << c.header;
    }
}

TEST(PercentEncode, KeepsOnlyTheSafeCharacters) {
    // Slash and colon are among the kept characters, so a whole path can be encoded without losing
    // its structure.
    const std::string kept = "ABCXYZabcxyz0189-./:@_~";
    EXPECT_EQ(PercentEncode(kept), kept);
    EXPECT_EQ(PercentEncode("?&=+# "), "%3F%26%3D%2B%23%20");
    EXPECT_EQ(PercentEncode("\xC3\xA9"), "%C3%A9");
    EXPECT_EQ(PercentEncode(std::string("a\0b\xFF\n", 5)), "a%00b%FF%0A");
    EXPECT_EQ(PercentEncode(""), "");
}

TEST(UrlHelpers, SchemeTests) {
    EXPECT_TRUE(IsSecureUrl(false, "WSS://relay.example/room"));
    EXPECT_TRUE(IsSecureUrl(false, "https://relay.example"));
    EXPECT_FALSE(IsSecureUrl(false, "ws://127.0.0.1:9000/SESS"));
    EXPECT_FALSE(IsSecureUrl(false, "wss:relay"));
    EXPECT_FALSE(IsSecureUrl(true, "wss://relay.example/room")) << "a session this player hosts";
    EXPECT_EQ(SchemeOf("https://a"), "https");
    EXPECT_EQ(SchemeOf("http://a"), "http");
    // Unlike IsSecureUrl, SchemeOf does not accept a scheme in capitals.
    EXPECT_EQ(SchemeOf("HTTPS://a"), "");
    EXPECT_EQ(SchemeOf("ftp://a"), "");
    EXPECT_EQ(InsecureAddressWarning(false, "wss://relay.example/room", "plain"), "");
    EXPECT_EQ(InsecureAddressWarning(false, "ws://10.0.0.2:9000/SESS", "plain"), "plain");
    EXPECT_EQ(InsecureAddressWarning(true, "https://relay.example", "plain"), "plain") << "the override warns";
}

TEST(UrlHelpers, PercentDecodingKeepsWhatIsNotAnEscape) {
    EXPECT_EQ(PercentDecode("a%20b%2fc"), "a b/c");
    // A percent sign without two hex digits after it stays as it is, and a plus is not turned into
    // a space.
    EXPECT_EQ(PercentDecode("100%zz+1"), "100%zz+1");
    EXPECT_EQ(PercentDecode("end%2"), "end%2");
    EXPECT_EQ(PercentDecode("%"), "%");
}

TEST(UrlHelpers, PartNames) {
    // Trailing separators of both kinds go before ".part" is added, so the part name sits beside
    // the folder and not inside it. A bare root keeps its slash.
    EXPECT_EQ(PartPathFor("/exports/review/"), "/exports/review.part");
    EXPECT_EQ(PartPathFor("/exports/review\\/"), "/exports/review.part");
    EXPECT_EQ(PartPathFor("/"), "/.part");
    EXPECT_EQ(StripTrailingSeparators("//"), "/");
    EXPECT_EQ(PartPathOf("/m/model.bin"), "/m/model.bin.part");
    EXPECT_EQ(PartFileSize("/nonexistent/dovrane/model.bin"), 0u);
}

TEST(UrlHelpers, AddressListsSplitAndDropRepeats) {
    // Addresses are compared without regard to case, and the first spelling wins.
    EXPECT_EQ(SplitRecipientList("Ann@Studio.example;ann@studio.example,ben@x  cy@y\t\n"),
              (std::vector<std::string>{"Ann@Studio.example", "ben@x", "cy@y"}));
    EXPECT_TRUE(SplitRecipientList(" ,; ").empty());
}

}  // namespace

TEST(UrlHelpers, AuthorityOfAUrl) {
    EXPECT_EQ(UrlHostPart("https://user@models.example:8443/a/b"), "user@models.example:8443");
    EXPECT_EQ(UrlHostPart("http://h"), "h");
    EXPECT_EQ(UrlHostPart("a:"), "");
    EXPECT_EQ(UrlHostPart("models.example/a"), "") << "no scheme";
}

TEST(UrlHelpers, SpeechModelMirrorAndFileAddresses) {
    // Starts as false so that the first call has to set it.
    bool valid = false;
    EXPECT_EQ(NormalizeMirrorBaseUrl(" \thttps://m.studio:8443/ ", valid), "https://m.studio:8443");
    EXPECT_TRUE(valid);
    EXPECT_EQ(NormalizeMirrorBaseUrl("http://m.studio/", valid), "http://m.studio");
    // An empty result has two meanings, and valid separates them: true for no mirror, false for a
    // refused address.
    EXPECT_EQ(NormalizeMirrorBaseUrl("  ", valid), "");
    EXPECT_TRUE(valid) << "no mirror: the public host is used";
    // Refused are a path, a scheme in capitals or of another kind, a leading hyphen, an empty
    // label, ports 0 and 70000, and a bracketed address.
    for (const char* bad : {"https://m/path", "HTTPS://m", "ftp://m", "https://-m", "https://a..b", "https://m:0",
                            "https://m:70000", "https://m:123456", "https://[::1]"}) {
        EXPECT_EQ(NormalizeMirrorBaseUrl(bad, valid), "") << bad;
        EXPECT_FALSE(valid) << bad;
    }
    const std::string revision(40, 'a');
    EXPECT_EQ(ModelFileUrl("org/model", revision, "m.bin", "https://h"),
              "https://h/org/model/resolve/" + revision + "/m.bin");
    // A revision of 39 characters is refused, and so is one of forty that ends in a capital
    // letter.
    EXPECT_EQ(ModelFileUrl("org/model", std::string(39, 'a'), "m.bin", "https://h"), "");
    EXPECT_EQ(ModelFileUrl("org/model", std::string(39, 'a') + "A", "m.bin", "https://h"), "");
    EXPECT_EQ(ModelFileUrl("org/model", revision, "m.bin", ""), "");
    EXPECT_EQ(ModelFilePath("/models", "m.bin"), "/models/m.bin");
    // Passing false as the last argument selects the backslash as separator.
    EXPECT_EQ(ModelFilePath("C:\\models", "m.bin", false), "C:\\models\\m.bin");
    EXPECT_EQ(ModelFilePath("", "m.bin"), "");
}
