#pragma once
// The loopback end of the Google Workspace sign-in: the browser is sent to
// the provider, which redirects it to http://127.0.0.1:<port>/?state=..&code=..
// This listener draws the random state that ties the redirect to this sign-in,
// answers each request with a small page, and hands the code over once. It
// binds 127.0.0.1 only, never shares its port (no SO_REUSEADDR/SO_REUSEPORT),
// answers at most one redirect and closes after its window. The code, the
// state and the requests are never logged.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

inline constexpr uint16_t kSsoListenerPort = 8080;
inline constexpr double kSsoListenerWindowSeconds = 300.0;

enum class SsoListenerStatus : int32_t { Idle, Listening, CodeReceived, Denied, ClosedWithoutAnswer, NotStarted };

enum class OAuthRedirectKind : int32_t {
    Accepted,
    Denied,
    NotTheRedirect,
    NoState,
    WrongState,
    NoCode,
    AlreadyAnswered,
    Expired
};

struct OAuthRedirectResult {
    OAuthRedirectKind kind = OAuthRedirectKind::NotTheRedirect;
    std::string code;
};

class SsoLoopbackListener {
public:
    SsoLoopbackListener() = default;
    ~SsoLoopbackListener() { Stop(); }
    SsoLoopbackListener(const SsoLoopbackListener&) = delete;
    SsoLoopbackListener& operator=(const SsoLoopbackListener&) = delete;

    // Stops the thread and closes the port; Listening becomes Idle.
    void Stop();
    // The code, once: true and `out` filled the first time after it came.
    bool TakeCode(std::string& out);
    SsoListenerStatus Status() const { return status_.load(); }
    int64_t Refused() const { return refused_.load(); }

private:
    friend std::string SsoListenerStartError(const SsoLoopbackListener& listener);
    friend std::string StartSsoLoopbackListener(SsoLoopbackListener& listener, uint16_t port, double window_seconds);
    friend void SsoLoopbackListenerLoop(SsoLoopbackListener& listener);
    friend std::string ReadHttpRequestHead(const SsoLoopbackListener& listener, int connection);
    std::string FailStart(const std::string& message);
    bool WindowPassed() const;

    std::string expected_state_;
    double started_ = 0.0;
    double window_ = 0.0;
    bool answered_ = false;
    std::atomic<bool> running_{false};
    std::atomic<SsoListenerStatus> status_{SsoListenerStatus::Idle};
    std::atomic<int64_t> refused_{0};
    int socket_ = -1;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::string code_, failure_;
};

// Ends any earlier run, then listens; the state text, or "" when the start
// failed (SsoListenerStartError says why).
std::string StartSsoLoopbackListener(SsoLoopbackListener& listener, uint16_t port, double window_seconds);
// The listener's thread: answers each connection until a code, a denial or
// the end of the window.
void SsoLoopbackListenerLoop(SsoLoopbackListener& listener);
// One request's head, read until its blank line, the size cap or 3 s.
std::string ReadHttpRequestHead(const SsoLoopbackListener& listener, int connection);

// Why the last start failed; empty after a start that succeeded. Any thread.
std::string SsoListenerStartError(const SsoLoopbackListener& listener);

// The one listener of the player, stopped when the process ends.
SsoLoopbackListener& TheSsoLoopbackListener();

OAuthRedirectResult ParseOAuthRedirectRequest(const std::string& head, const std::string& expected_state);
std::string WriteLoopbackHttpResponse(const std::string& status_text, const std::string& body);
std::string SsoListenerRefusal(OAuthRedirectKind kind, int64_t count);

// The pages the browser shows.
std::string SsoSuccessPage();
std::string SsoCancelPage();
std::string SsoRefusalPage();
