/*
 * Keeps the failure text of one shared listener under its mutex: a start clears it, a failure
 * fills it, readers get a copy.
 */
#include "net/sso_listener_state.h"

#include "foundation/debug_log.h"

SsoLoopbackListener& TheSsoLoopbackListener() {
    // Never deleted, so it stays valid for threads still running during process exit.
    static auto* const listener = new SsoLoopbackListener();
    return *listener;
}

void BeginSsoListenerStart(SsoLoopbackListener& listener) {
    std::lock_guard<std::mutex> lock(listener.mutex);
    listener.start_failure.clear();
}

void FailSsoListenerStart(SsoLoopbackListener& listener, const std::string& reason) {
    {
        std::lock_guard<std::mutex> lock(listener.mutex);
        listener.start_failure = reason;
    }
    WriteDebugLog("[SSO] sign-in listener not started: " + reason);
}

std::string SsoListenerStartError(const SsoLoopbackListener& listener) {
    std::lock_guard<std::mutex> lock(listener.mutex);
    return listener.start_failure;
}
