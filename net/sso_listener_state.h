#pragma once
// What the single sign-on loopback listener keeps for the sign-in modal:
// the authorisation code and the redirect's error that its thread stores,
// and why its last start failed. One process-wide listener; its mutex
// guards all three, and is held only for each copy.
#include <mutex>
#include <string>

struct SsoLoopbackListener {
    mutable std::mutex mutex;
    std::string authorisation_code;  // stored by the listener's thread
    std::string redirect_error;      // stored by the listener's thread
    std::string start_failure;       // the reason the last start failed; empty after a good start
};

SsoLoopbackListener& TheSsoLoopbackListener();

// Every start begins by forgetting the reason of the one before.
void BeginSsoListenerStart(SsoLoopbackListener& listener);

// A failed start keeps its reason ("port 8765 is in use on 127.0.0.1") and
// logs "[SSO] sign-in listener not started: " with it.
void FailSsoListenerStart(SsoLoopbackListener& listener, const std::string& reason);

// A copy of the reason the last start failed; empty when it started.
std::string SsoListenerStartError(const SsoLoopbackListener& listener);
