/*
 * Creates the process-wide interface state on first use and keeps the colour panel's scopes apart
 * from it in an atomic, so that this value can cross threads.
 */
#include "platform/main_thread.h"
#include "settings/interface_state_store.h"

#include <atomic>

namespace {

static_assert(sizeof(ColorPanelScopesState) == 8);
// Without this check, a larger record could make the atomic fall back to a lock unnoticed.
static_assert(std::atomic<ColorPanelScopesState>::is_always_lock_free);

std::atomic<ColorPanelScopesState>& ColorPanelScopes() {
    static std::atomic<ColorPanelScopesState> state{ColorPanelScopesState{}};
    return state;
}

}  // namespace

InterfaceStateValues& InterfaceState() {
    static InterfaceStateValues values;
    DOVRANE_MAIN_THREAD_STATIC(values);
    return values;
}

ColorPanelScopesState LoadColorPanelScopes() { return ColorPanelScopes().load(); }

void StoreColorPanelScopes(const ColorPanelScopesState& state) { ColorPanelScopes().store(state); }
