#include "net/sso_loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/platform/other_account.h"
#include "tests/support/skip_kind.h"

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr const char* kState = "5e1f";

OAuthRedirectKind KindOf(const std::string& line, const std::string& expected = kState) {
    return ParseOAuthRedirectRequest(line + "\r\nHost: 127.0.0.1\r\n\r\n", expected).kind;
}

TEST(SsoRedirect, OnlyTheRedirectWithItsStateAndAValidCodeIsAccepted) {
    struct Case {
        std::string line;
        OAuthRedirectKind kind;
    };
    const std::string long_code(2049, 'c');
    const Case cases[] = {
        {"GET /?state=5e1f&code=4%2F0Abc HTTP/1.1", OAuthRedirectKind::Accepted},
        {"GET /favicon.ico HTTP/1.1", OAuthRedirectKind::NotTheRedirect},
        {"GET /callback?state=5e1f&code=c HTTP/1.1", OAuthRedirectKind::NotTheRedirect},
        {"POST /?state=5e1f&code=c HTTP/1.1", OAuthRedirectKind::NotTheRedirect},
        {"GET /?state=5e1f&code=c", OAuthRedirectKind::NotTheRedirect},
        {"GET /?state=5e1f&state=5e1f&code=c HTTP/1.1", OAuthRedirectKind::NotTheRedirect},
        {"GET /?state=5e1f&code=c%zz HTTP/1.1", OAuthRedirectKind::NotTheRedirect},
        {"GET /?code=c HTTP/1.1", OAuthRedirectKind::NoState},
        {"GET /?state=&code=c HTTP/1.1", OAuthRedirectKind::NoState},
        {"GET /?state=5e1e&code=c HTTP/1.1", OAuthRedirectKind::WrongState},
        {"GET /?state=5e1f&error=access_denied HTTP/1.1", OAuthRedirectKind::Denied},
        {"GET /?state=bad&error=access_denied HTTP/1.1", OAuthRedirectKind::WrongState},
        {"GET /?state=5e1f&code=" + long_code + " HTTP/1.1", OAuthRedirectKind::NoCode},
        {"GET /?state=5e1f&code=a+b HTTP/1.1", OAuthRedirectKind::NoCode},
        {"GET /?state=5e1f HTTP/1.1", OAuthRedirectKind::NoCode},
    };
    for (const Case& c : cases) EXPECT_EQ(KindOf(c.line), c.kind) << c.line;
    EXPECT_EQ(KindOf("GET /?state=5e1f&code=c HTTP/1.1", ""), OAuthRedirectKind::WrongState) << "no state expected";

    const OAuthRedirectResult accepted =
        ParseOAuthRedirectRequest("GET /?state=5e1f&code=4%2F0Abc HTTP/1.1\n\n", kState);
    EXPECT_EQ(accepted.code, "4/0Abc");
}

TEST(SsoRedirect, AnswersAreSmallUncachedPages) {
    const std::string answer = WriteLoopbackHttpResponse("400 Bad Request", SsoRefusalPage());
    EXPECT_EQ(
        answer.rfind(
            "HTTP/1.1 400 Bad Request\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n", 0),
        0u);
    EXPECT_NE(answer.find("Content-Length: " + std::to_string(SsoRefusalPage().size()) + "\r\n\r\n<html>"),
              std::string::npos);
    EXPECT_EQ(SsoListenerRefusal(OAuthRedirectKind::Expired, 10),
              "[SSO] sign-in listener refused a request (expired): not the answer to this sign-in; refused so far: 10");
}

// One request from a client of the test's own, as a browser sends it: it
// reads the answer's Content-Length bytes and closes first.
std::string Ask(uint16_t port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return {};
    }
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string answer;
    char buffer[4096];
    for (ssize_t n; (n = ::recv(fd, buffer, sizeof buffer, 0)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(n));
        const std::size_t head_end = answer.find("\r\n\r\n");
        const std::size_t length_at = answer.find("Content-Length: ");
        if (head_end != std::string::npos && length_at != std::string::npos &&
            answer.size() >= head_end + 4 + std::stoul(answer.substr(length_at + 16)))
            break;
    }
    ::close(fd);
    return answer;
}

// A port nobody listens on now.
uint16_t FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    ::close(fd);
    return ntohs(address.sin_port);
}

bool WaitForStatus(const SsoLoopbackListener& listener, SsoListenerStatus status) {
    for (int k = 0; k < 100 && listener.Status() != status; ++k)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return listener.Status() == status;
}

TEST(SsoLoopbackListener, RefusesStrangersThenHandsTheRedirectsCodeOverOnceAndCloses) {
    SsoLoopbackListener listener;
    const uint16_t port = FreePort();
    const std::string state = StartSsoLoopbackListener(listener, port, 30.0);
    ASSERT_EQ(state.size(), 64u) << SsoListenerStartError(listener);
    EXPECT_EQ(state.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(listener.Status(), SsoListenerStatus::Listening);

    const std::string favicon = Ask(port, "GET /favicon.ico HTTP/1.1\r\n\r\n");
    EXPECT_EQ(favicon.rfind("HTTP/1.1 400 Bad Request", 0), 0u) << favicon;
    EXPECT_NE(favicon.find("Not the answer to this sign-in"), std::string::npos);
    Ask(port, "GET /?state=" + std::string(64, '0') + "&code=forged HTTP/1.1\r\n\r\n");
    for (int k = 0; k < 100 && listener.Refused() < 2; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(listener.Refused(), 2);
    std::string code;
    EXPECT_FALSE(listener.TakeCode(code)) << "a wrong state gives no code";

    const std::string page = Ask(port, "GET /?state=" + state + "&code=4%2F0Abc&scope=email HTTP/1.1\r\n\r\n");
    EXPECT_EQ(page.rfind("HTTP/1.1 200 OK", 0), 0u) << page;
    EXPECT_NE(page.find("Authentication Successful!"), std::string::npos);
    ASSERT_TRUE(WaitForStatus(listener, SsoListenerStatus::CodeReceived));
    ASSERT_TRUE(listener.TakeCode(code));
    EXPECT_EQ(code, "4/0Abc");
    EXPECT_FALSE(listener.TakeCode(code)) << "the code is delivered once";
    EXPECT_EQ(Ask(port, "GET /?state=" + state + "&code=again HTTP/1.1\r\n\r\n"), "")
        << "the port closed with the answer";
    listener.Stop();
    EXPECT_EQ(listener.Status(), SsoListenerStatus::CodeReceived) << "an end status stays after Stop";
}

// Another account of the computer bringing even the right redirect gets no
// answer and leaves the sign-in to this user's browser.
TEST(SsoLoopbackListener, AnotherAccountsConnectionIsRefusedUnanswered) {
    if (!testsupport::OtherAccount()) SKIP_MISSING() << "becoming a second account needs root";
    SsoLoopbackListener listener;
    const uint16_t port = FreePort();
    const std::string state = StartSsoLoopbackListener(listener, port, 30.0);
    ASSERT_EQ(state.size(), 64u) << SsoListenerStartError(listener);
    const auto visit =
        testsupport::VisitAsOtherAccount(port, "GET /?state=" + state + "&code=stolen HTTP/1.1\r\n\r\n", 5000);
    ASSERT_TRUE(visit.has_value());
    EXPECT_TRUE(visit->closed_by_listener);
    EXPECT_EQ(visit->heard, "");
    std::string code;
    EXPECT_FALSE(listener.TakeCode(code));
    EXPECT_EQ(listener.Status(), SsoListenerStatus::Listening);
    EXPECT_EQ(Ask(port, "GET /?state=" + state + "&code=mine HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 200 OK", 0), 0u);
    ASSERT_TRUE(WaitForStatus(listener, SsoListenerStatus::CodeReceived));
    ASSERT_TRUE(listener.TakeCode(code));
    EXPECT_EQ(code, "mine");
    listener.Stop();
}

TEST(SsoLoopbackListener, ACancelInTheBrowserAndAPassedWindowEndTheRun) {
    SsoLoopbackListener listener;
    uint16_t port = FreePort();
    std::string state = StartSsoLoopbackListener(listener, port, 30.0);
    ASSERT_FALSE(state.empty());
    EXPECT_NE(Ask(port, "GET /?state=" + state + "&error=access_denied HTTP/1.1\r\n\r\n").find("Sign-in canceled"),
              std::string::npos);
    ASSERT_TRUE(WaitForStatus(listener, SsoListenerStatus::Denied));

    // The same port again at once: the closed connection's wait is the browser's, not the port's.
    ASSERT_FALSE(StartSsoLoopbackListener(listener, port, 0.3).empty()) << SsoListenerStartError(listener);
    ASSERT_TRUE(WaitForStatus(listener, SsoListenerStatus::ClosedWithoutAnswer));

    // Stopped while listening: back to idle, the port free again.
    port = FreePort();
    ASSERT_FALSE(StartSsoLoopbackListener(listener, port, 30.0).empty());
    listener.Stop();
    EXPECT_EQ(listener.Status(), SsoListenerStatus::Idle);
    EXPECT_EQ(Ask(port, "GET / HTTP/1.1\r\n\r\n"), "");
}

TEST(SsoLoopbackListener, APortInUseIsNeverSharedAndTheStartSaysWhy) {
    const int holder = ::socket(AF_INET, SOCK_STREAM, 0);
    int on = 1;
    ::setsockopt(holder, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(holder, 1), 0);
    socklen_t size = sizeof address;
    ::getsockname(holder, reinterpret_cast<sockaddr*>(&address), &size);
    const uint16_t port = ntohs(address.sin_port);

    SsoLoopbackListener listener;
    EXPECT_EQ(StartSsoLoopbackListener(listener, port, 30.0), "");
    EXPECT_EQ(listener.Status(), SsoListenerStatus::NotStarted);
    EXPECT_EQ(SsoListenerStartError(listener), "port " + std::to_string(port) + " is in use on 127.0.0.1");
    ::close(holder);
    EXPECT_FALSE(StartSsoLoopbackListener(listener, port, 30.0).empty()) << "free again";
    EXPECT_EQ(SsoListenerStartError(listener), "");
}

}  // namespace
