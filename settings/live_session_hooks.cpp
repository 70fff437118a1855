/*
 * Keeps one record of hooks for the process; setting it replaces the whole record, including
 * members left empty.
 */
#include "platform/main_thread.h"
#include "settings/live_session_hooks.h"

#include <utility>

namespace {

LiveSessionHooks& LiveHooks() {
    static LiveSessionHooks hooks;
    DOVRANE_MAIN_THREAD_STATIC(hooks);
    return hooks;
}

}  // namespace

void SetLiveSessionHooks(LiveSessionHooks hooks) { LiveHooks() = std::move(hooks); }

const LiveSessionHooks& CurrentLiveSessionHooks() { return LiveHooks(); }
