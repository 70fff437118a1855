#include "settings/live_session_hooks.h"

#include <utility>

namespace {

LiveSessionHooks& LiveHooks() {
    static LiveSessionHooks hooks;
    return hooks;
}

}  // namespace

void SetLiveSessionHooks(LiveSessionHooks hooks) { LiveHooks() = std::move(hooks); }

const LiveSessionHooks& CurrentLiveSessionHooks() { return LiveHooks(); }
