#include "settings/last_session_restore_hooks.h"

#include <utility>

namespace {

LastSessionRestoreHooks& Hooks() {
    static LastSessionRestoreHooks hooks;
    return hooks;
}

}  // namespace

void SetLastSessionRestoreHooks(LastSessionRestoreHooks hooks) { Hooks() = std::move(hooks); }

const LastSessionRestoreHooks& CurrentLastSessionRestoreHooks() { return Hooks(); }
