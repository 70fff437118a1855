#include "settings/last_session_restore_hooks.h"

#include <utility>

namespace {

LastSessionRestoreHooks& RestoreHooksSlot() {
    static LastSessionRestoreHooks hooks;
    return hooks;
}

}  // namespace

void SetLastSessionRestoreHooks(LastSessionRestoreHooks hooks) { RestoreHooksSlot() = std::move(hooks); }

const LastSessionRestoreHooks& CurrentLastSessionRestoreHooks() { return RestoreHooksSlot(); }
