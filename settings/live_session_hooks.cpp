#include "settings/live_session_hooks.h"

#include <utility>

namespace {

LiveSessionHooks& Hooks() {
    static LiveSessionHooks hooks;
    return hooks;
}

}  // namespace

void SetLiveSessionHooks(LiveSessionHooks hooks) { Hooks() = std::move(hooks); }

const LiveSessionHooks& CurrentLiveSessionHooks() { return Hooks(); }
