/*
 * Feeds the invitation builders names, titles and links with awkward characters and checks the
 * returned strings, so no mail is sent. The HTML body, the link check, the mailto link and the
 * Gmail request are tested apart, with their own inputs and no shared state. The Gmail test undoes
 * the encoding itself and compares the raw mail byte for byte.
 */
#include "session/session_invitations.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "foundation/base64.h"
#include "foundation/url_helpers.h"
#include "review/reports/html_text.h"

namespace {

TEST(Invitations, TheHtmlBodyEscapesWhatPeopleTyped) {
    const std::string body = InvitationHtmlBody("Ann <lead>", "Grade & look", "ws://10.0.0.5:9000/SESS-AB");
    EXPECT_NE(body.find("Ann &lt;lead&gt;"), std::string::npos);
    EXPECT_NE(body.find("Grade &amp; look"), std::string::npos);
    EXPECT_NE(body.find("href=\"ws://10.0.0.5:9000/SESS-AB\""), std::string::npos);
    EXPECT_NE(body.find("Launch &amp; Connect"), std::string::npos);
    EXPECT_EQ(body.find('\n'), std::string::npos);
    // A link with a blank gets no button but is still shown.
    const std::string odd = InvitationHtmlBody("Ann", "S", "ws://host/a b");
    EXPECT_EQ(odd.find("Launch &amp; Connect"), std::string::npos);
    EXPECT_NE(odd.find("ws://host/a b"), std::string::npos);
}

// A name in any script finds a face on a Linux desk: every text rule of the
// mail asks for the faces the notes files use (the link keeps its monospace).
TEST(Invitations, EveryFontRuleNamesTheSharedFaces) {
    const std::string body = InvitationHtmlBody("Ana M\xC3\xBCller", "\xE6\x97\xA5\xE6\x9C\xAC", "ws://h:9000/S");
    const std::string rule = "font-family:" + std::string(kHtmlFontStack) + ";";
    size_t rules = 0;
    // Each hit is cut up to, but without, its semicolon, which is why the comparison adds one.
    // Restarting at at + 1 moves past the last hit, so the loop ends.
    for (size_t at = body.find("font-family:"); at != std::string::npos; at = body.find("font-family:", at + 1)) {
        const std::string family = body.substr(at, body.find(';', at) - at);
        if (family.ends_with("monospace")) continue;
        EXPECT_EQ(family + ";", rule);
        ++rules;
    }
    // Without this count a body with no such rule would pass, as the loop would compare nothing.
    EXPECT_GT(rules, 0u);
    EXPECT_EQ(body.find("Segoe"), std::string::npos);
}

TEST(Invitations, LinksAreCheckedBeforeTheyBecomeButtons) {
    for (const char* bad : {"javascript:alert(1)", "ws://a\"b", "https://x/<", "file:///etc", "ws://a`b", "wss://a\\b",
                            "mailto:ann@x", "https:/x", "http://", "ws://a'b", "ws://a b"})
        EXPECT_EQ(SafeHrefLink(bad), "") << bad;
    // Accepted links come back unchanged: the scheme matches without regard to case, and bytes
    // above ASCII pass through.
    EXPECT_EQ(SafeHrefLink("wss://relay/s/SESS-1"), "wss://relay/s/SESS-1");
    EXPECT_EQ(SafeHrefLink("WSS://relay/s/\xC3\xA9"), "WSS://relay/s/\xC3\xA9");
}

TEST(Invitations, OneMailLinkCarriesEveryRecipient) {
    const std::string link = InvitationMailtoText({"ann@studio.example", "bo b@x.example"}, "Dailies", "ws://h:9000/S");
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(
        link.rfind("mailto:ann@studio.example,bo%20b@x.example?subject=Dovrane%20Review%20session%20invitation&body=",
                   0),
        0u)
        << link;
    EXPECT_NE(link.find("%0D%0A%0D%0ALink%20to%20connect:%20ws://h:9000/S"), std::string::npos) << link;
}

TEST(Invitations, TheGmailMessageKeepsHeadersOnTheirLines) {
    const nlohmann::json request =
        nlohmann::json::parse(GmailSendBody("me@x\r\nBcc: all@x", "you@x\n", "Hi\r", "<p>b</p>"));
    std::string text = request["raw"].get<std::string>();
    // Base64Decode gets the standard alphabet and full padding back. A length of 4n + 2 gets (4 -
    // 2) % 4 = 2 signs, and the outer % 4 turns the 4 of a complete length into 0.
    for (char& c : text) c = c == '-' ? '+' : c == '_' ? '/' : c;
    const std::string raw = Base64Decode(text + std::string((4 - text.size() % 4) % 4, '='));
    // CR and LF vanish from the header values, so the typed Bcc stays text inside the From line
    // instead of starting a header of its own.
    EXPECT_EQ(
        raw,
        "From: me@xBcc: all@x\r\nTo: you@x\r\nSubject: Hi\r\nContent-Type: text/html; charset=utf-8\r\n\r\n<p>b</p>");
    EXPECT_EQ(request["raw"].get<std::string>().find_first_of("+/="), std::string::npos) << "URL alphabet, no padding";
    EXPECT_TRUE(GmailAnswerSent(R"({"id":"m1"})"));
    EXPECT_FALSE(GmailAnswerSent(""));
    EXPECT_FALSE(GmailAnswerSent("<html>"));
    EXPECT_FALSE(GmailAnswerSent(R"({"error":{}})"));
    EXPECT_EQ(SentToText(1), "Sent to 1 person.");
    EXPECT_EQ(SentToText(3), "Sent to 3 people.");
    EXPECT_EQ(InvitationsSentToast(1), "Invitations sent to 1 people");
}

}  // namespace
