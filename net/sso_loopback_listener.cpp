#include "net/sso_loopback_listener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/rand.h>

#include <chrono>
#include <cstring>

#include "foundation/debug_log.h"
#include "foundation/main_loop_wake.h"
#include "foundation/text.h"
#include "foundation/url_helpers.h"
#include "platform/main_thread.h"
#include "platform/socket_peer_owner.h"
#include "platform/threads.h"
#include "ui/toolkit/hex_digest.h"

namespace {

// Tested before each read of up to 1024 bytes, so a head can reach 8191 + 1024 = 9215 bytes.
constexpr std::size_t kLargestHead = 8191;
// Waits are cut into slices this long so that an idle loop soon notices a cleared `running_`.
constexpr int kPollMs = 100;

// A steady clock, so setting the system time neither shortens nor stretches the sign-in window.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

const char* KindWord(OAuthRedirectKind kind) {
    switch (kind) {
        case OAuthRedirectKind::Accepted: return "accepted";
        case OAuthRedirectKind::Denied: return "denied";
        case OAuthRedirectKind::NotTheRedirect: return "not the redirect";
        case OAuthRedirectKind::NoState: return "no state";
        case OAuthRedirectKind::WrongState: return "wrong state";
        case OAuthRedirectKind::NoCode: return "no code";
        case OAuthRedirectKind::AlreadyAnswered: return "already answered";
        case OAuthRedirectKind::Expired: return "expired";
    }
    return "?";
}

std::string PageHead() {
    return "<html><head><title>Dovrane Review Auth</title></head><body style='font-family: sans-serif; text-align: "
           "center; padding-top: 50px; background: #121214; color: #e1e1e6;'>";
}

void SendLoopbackHttpAnswer(int connection, const std::string& text) {
    std::size_t sent = 0;
    while (sent < text.size()) {
        // A send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a connection
        // the browser has closed into an error return; otherwise SIGPIPE would by default end the
        // process.
        const ssize_t n = ::send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<std::size_t>(n);
    }
}

// The browser closes first ("Connection: close"), so the wait after the
// close (TIME_WAIT) is its, not the port's: without SO_REUSEADDR a port that
// closed first would refuse the next sign-in's start for a minute.
void Answer(int connection, const std::string& status_text, const std::string& page) {
    SendLoopbackHttpAnswer(connection, WriteLoopbackHttpResponse(status_text, page));
    // What still arrives is read and dropped until the browser closes (recv gives 0), an error
    // occurs or about 2 s pass, so a connection left open cannot hold the listener's thread for
    // long.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    char sink[512];
    while (std::chrono::steady_clock::now() < until) {
        pollfd ready{connection, POLLIN, 0};
        if (::poll(&ready, 1, kPollMs) < 0) break;
        if (ready.revents == 0) continue;
        if (::recv(connection, sink, sizeof sink, 0) <= 0) break;
    }
    ::close(connection);
}

// Accepts 1 to 2048 bytes from 33 to 126, which is printable ASCII without the space; a line
// break, a NUL or a non-ASCII byte makes the code invalid.
bool ValidCode(const std::string& code) {
    if (code.empty() || code.size() > 2048) return false;
    for (const unsigned char c : code)
        if (c < 33 || c > 126) return false;
    return true;
}

}  // namespace

SsoLoopbackListener& TheSsoLoopbackListener() {
    static SsoLoopbackListener listener;
    DOVRANE_MAIN_THREAD_STATIC(listener);
    return listener;
}

std::string SsoSuccessPage() {
    return PageHead() +
           "<h2>Authentication Successful!</h2><p>Google Workspace account has been successfully connected to Dovrane "
           "Review.</p><p>You can now close this tab and return to the application.</p></body></html>";
}
std::string SsoCancelPage() {
    return PageHead() +
           "<h2>Sign-in canceled</h2><p>You can close this tab and return to Dovrane Review.</p></body></html>";
}
std::string SsoRefusalPage() {
    return PageHead() +
           "<h2>Not the answer to this sign-in</h2><p>Dovrane Review is waiting for the answer to the sign-in it "
           "started.</p></body></html>";
}

// The address of the answered request can hold the code and the state: no-referrer keeps it out of
// later Referer headers, and no-store keeps the page out of caches. Content-Length counts bytes,
// not characters.
std::string WriteLoopbackHttpResponse(const std::string& status_text, const std::string& body) {
    return "HTTP/1.1 " + status_text +
           "\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\nReferrer-Policy: "
           "no-referrer\r\nConnection: close\r\nContent-Length: " +
           std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Built from the kind and the count alone, so no part of the request gets into the log.
std::string SsoListenerRefusal(OAuthRedirectKind kind, int64_t count) {
    return std::string("[SSO] sign-in listener refused a request (") + KindWord(kind) +
           "): not the answer to this sign-in; refused so far: " + std::to_string(count);
}

// Judges the request line only; the header lines are not looked at. The result starts as
// NotTheRedirect, which is what each early return means. With "abc" expected, "GET
// /?state=abc&code=xyz HTTP/1.1" gives Accepted and the code "xyz", while "state=abd" gives
// WrongState.
OAuthRedirectResult ParseOAuthRedirectRequest(const std::string& head, const std::string& expected_state) {
    OAuthRedirectResult result;
    std::string line = head.substr(0, head.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind("GET ", 0) != 0) return result;
    const std::size_t space = line.find(' ', 4);
    if (space == std::string::npos || line.compare(space + 1, 5, "HTTP/") != 0) return result;
    const std::string target = line.substr(4, space - 4);
    const std::size_t question = target.find('?');
    // The path must be exactly "/": "/favicon.ico" has no query and "/cb?state=abc" has another
    // path, so both are turned away here.
    if (question == std::string::npos || target.substr(0, question) != "/") return result;
    const std::string query = target.substr(question + 1);
    int states = 0, codes = 0, errors = 0;
    std::string state, code;
    std::size_t at = 0;
    // `at` ends one past the size after the last piece, which stops the loop. For "a=1&" (size 4)
    // the first piece ends at 3, the second is empty and skipped, and `at` becomes 5.
    while (at <= query.size()) {
        const std::size_t end = std::min(query.find('&', at), query.size());
        const std::string piece = query.substr(at, end - at);
        at = end + 1;
        if (piece.empty()) continue;
        // A piece without "=" is a name with an empty value, so a bare "state" later counts as
        // NoState.
        const std::size_t equals = piece.find('=');
        std::string key, value;
        if (!FormDecode(piece.substr(0, equals), key) ||
            !FormDecode(equals == std::string::npos ? std::string() : piece.substr(equals + 1), value))
            return result;
        if (key == "state") ++states, state = value;
        else if (key == "code")
            ++codes, code = value;
        else if (key == "error")
            ++errors;
    }
    // A repeated name is ambiguous, so the request is refused rather than the first or last value
    // chosen.
    if (states > 1 || codes > 1 || errors > 1) return result;
    // The state is judged before the error and the code, so a request without the right state can
    // neither cancel nor complete the sign-in. An empty expected state matches nothing, and an
    // error wins over a code sent with it.
    if (state.empty()) result.kind = OAuthRedirectKind::NoState;
    else if (expected_state.empty() || !ConstantTimeEquals(state, expected_state))
        result.kind = OAuthRedirectKind::WrongState;
    else if (errors == 1)
        result.kind = OAuthRedirectKind::Denied;
    else if (ValidCode(code))
        result.kind = OAuthRedirectKind::Accepted, result.code = code;
    else
        result.kind = OAuthRedirectKind::NoCode;
    return result;
}

// Returns the empty state text, so a failing start can return this call directly. The log is
// written after the lock is released.
std::string SsoLoopbackListener::FailStart(const std::string& message) {
    {
        std::lock_guard lock(mutex_);
        failure_ = message;
    }
    status_ = SsoListenerStatus::NotStarted;
    WriteDebugLog("[SSO] sign-in listener not started: " + message);
    return {};
}

std::string StartSsoLoopbackListener(SsoLoopbackListener& listener, uint16_t port, double window_seconds) {
    // Must come first: it joins the old thread, so the plain fields below can be written without a
    // lock, and frees the port for the new bind.
    listener.Stop();
    {
        std::lock_guard lock(listener.mutex_);
        // A code nobody took from the earlier run must not be handed to this sign-in.
        listener.code_.clear();
        listener.failure_.clear();
    }
    listener.refused_ = 0;
    unsigned char random[32];
    if (RAND_bytes(random, sizeof random) != 1) return listener.FailStart("no random source for the sign-in's state");
    const std::string state = HexLower(random, sizeof random);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return listener.FailStart("no socket");
    // No SO_REUSEADDR: a port another program holds must make this start fail,
    // never share the redirect with it.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, 4) != 0) {
        ::close(fd);
        return listener.FailStart("port " + std::to_string(port) + " is in use on 127.0.0.1");
    }
    // These fields are set before the thread is created, which makes them visible to it; with
    // `running_` still false its loop would end at once.
    listener.socket_ = fd;
    listener.started_ = SteadySeconds();
    listener.window_ = window_seconds;
    listener.expected_state_ = state;
    listener.answered_ = false;
    listener.status_ = SsoListenerStatus::Listening;
    listener.running_ = true;
    // Not a pool job: it polls the loopback socket for the whole sign-in window.
    listener.thread_ = std::thread([&listener] {
        SetCurrentThreadName("qj-oauth");
        SsoLoopbackListenerLoop(listener);
    });
    return state;
}

// Can be called repeatedly. The socket is closed only after the join, because a descriptor closed
// while the thread still polls it could be reused for something else.
void SsoLoopbackListener::Stop() {
    running_ = false;
    if (thread_.joinable()) thread_.join();
    if (socket_ >= 0) ::close(socket_);
    socket_ = -1;
    SsoListenerStatus listening = SsoListenerStatus::Listening;
    // Exchanged only from Listening, so an outcome such as CodeReceived or Denied survives the
    // stop.
    status_.compare_exchange_strong(listening, SsoListenerStatus::Idle);
}

bool SsoLoopbackListener::TakeCode(std::string& out) {
    std::lock_guard lock(mutex_);
    if (code_.empty()) return false;
    out = std::move(code_);
    // A moved-from string has unspecified content, and an empty `code_` is what marks the code as
    // taken.
    code_.clear();
    return true;
}

std::string SsoListenerStartError(const SsoLoopbackListener& listener) {
    std::lock_guard lock(listener.mutex_);
    return listener.failure_;
}

bool SsoLoopbackListener::WindowPassed() const { return SteadySeconds() - started_ > window_; }

// Returns whatever arrived, even an incomplete head; the parser judges it. The 3 s limit matters
// because the loop serves one connection at a time.
std::string ReadHttpRequestHead(const SsoLoopbackListener& listener, int connection) {
    std::string head;
    if (!listener.running_) return head;
    const double until = SteadySeconds() + 3.0;
    while (SteadySeconds() < until) {
        // The whole head is searched after each read, so a blank line split between two reads is
        // still found.
        if (head.size() > kLargestHead || head.find("\r\n\r\n") != std::string::npos ||
            head.find("\n\n") != std::string::npos)
            break;
        pollfd ready{connection, POLLIN, 0};
        const int polled = ::poll(&ready, 1, kPollMs);
        if (polled < 0 || (ready.revents & POLLNVAL) != 0) break;
        if (polled > 0) {
            char buffer[1024];
            const ssize_t got = ::recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) break;
            head.append(buffer, static_cast<std::size_t>(got));
        }
        if (!listener.running_) break;
    }
    return head;
}

void SsoLoopbackListenerLoop(SsoLoopbackListener& listener) {
    while (listener.running_) {
        if (listener.WindowPassed()) {
            listener.status_ = SsoListenerStatus::ClosedWithoutAnswer;
            WriteInfoLog("[SSO] sign-in listener closed: no answer within its " +
                         std::to_string(static_cast<long long>(listener.window_)) + " s window");
            break;
        }
        pollfd ready{listener.socket_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, kPollMs);
        if (polled < 0 || (ready.revents & (POLLNVAL | POLLERR)) != 0) break;
        if (polled == 0) continue;
        const int connection = ::accept4(listener.socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // The browser that brings the code back runs as this user; another
        // account's connection gets no answer and cannot spend the window.
        std::string why;
        if (!PeerIsThisAccount(connection, why)) {
            WriteDebugLog("[SSO] a connection to the sign-in listener refused: " + why);
            ::close(connection);
            continue;
        }
        const std::string head = ReadHttpRequestHead(listener, connection);
        // The window is tested again because reading the head may have taken up to 3 s since the
        // check at the top of the loop.
        OAuthRedirectResult verdict;
        if (listener.answered_) verdict.kind = OAuthRedirectKind::AlreadyAnswered;
        else if (listener.WindowPassed())
            verdict.kind = OAuthRedirectKind::Expired;
        else
            verdict = ParseOAuthRedirectRequest(head, listener.expected_state_);
        if (verdict.kind == OAuthRedirectKind::Accepted) {
            listener.answered_ = true;
            Answer(connection, "200 OK", SsoSuccessPage());
            {
                // The code is stored before the status changes, so a caller that sees CodeReceived
                // finds it with TakeCode.
                std::lock_guard lock(listener.mutex_);
                listener.code_ = verdict.code;
            }
            listener.status_ = SsoListenerStatus::CodeReceived;
            break;
        }
        if (verdict.kind == OAuthRedirectKind::Denied) {
            listener.answered_ = true;
            Answer(connection, "200 OK", SsoCancelPage());
            listener.status_ = SsoListenerStatus::Denied;
            break;
        }
        // A refusal does not end the run, so a stray request leaves the sign-in waiting for its
        // real answer, unless the window has passed.
        Answer(connection, "400 Bad Request", SsoRefusalPage());
        // fetch_add returns the count before this refusal, so the 1st, 10th, 100th and 1000th are
        // logged; a flood of requests cannot flood the log.
        const int64_t before = listener.refused_.fetch_add(1);
        if (before == 0 || before == 9 || before == 99 || before == 999)
            WriteDebugLog(SsoListenerRefusal(verdict.kind, before + 1));
        if (verdict.kind == OAuthRedirectKind::Expired) {
            listener.status_ = SsoListenerStatus::ClosedWithoutAnswer;
            break;
        }
    }
    // The loop can end by itself, so the flag is cleared here too; the finished thread still waits
    // for Stop to join it.
    listener.running_ = false;
    // The modal polls the status once a frame: an idle loop must draw one.
    RequestMainLoopWake(WakeReason::Session);
    // The port closes with the run: a late request of the browser finds nobody.
    if (listener.socket_ >= 0) ::close(listener.socket_);
    // Tells Stop that the port is already closed, so the descriptor is not closed twice.
    listener.socket_ = -1;
}
