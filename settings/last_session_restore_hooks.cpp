/*
 * Keeps the one installed hook record; setting replaces it whole, and a reference handed out
 * earlier then shows the new hooks.
 */
#include "platform/main_thread.h"
#include "settings/last_session_restore_hooks.h"

#include <utility>

namespace {

LastSessionRestoreHooks& RestoreHooksSlot() {
    static LastSessionRestoreHooks hooks;
    DOVRANE_MAIN_THREAD_STATIC(hooks);
    return hooks;
}

}  // namespace

void SetLastSessionRestoreHooks(LastSessionRestoreHooks hooks) { RestoreHooksSlot() = std::move(hooks); }

const LastSessionRestoreHooks& CurrentLastSessionRestoreHooks() { return RestoreHooksSlot(); }
