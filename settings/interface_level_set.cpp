/*
 * Switches the interface level; a real change is stored, counted, logged and then saved with the
 * session configuration.
 */
#include <string>

#include "foundation/debug_log.h"
#include "settings/interface_state_level.h"
#include "settings/session_config.h"

namespace {

int32_t g_level_changes = 0;

}  // namespace

int32_t InterfaceLevelChanges() { return g_level_changes; }

void CountInterfaceLevelChange() { ++g_level_changes; }

void SetInterfaceLevel(int32_t level, int32_t playhead) {
    // Any value other than essential becomes complete, so an unknown level is never stored.
    const int32_t wanted = level == kInterfaceEssential ? kInterfaceEssential : kInterfaceComplete;
    if (wanted == InterfaceLevel()) return;
    StoreInterfaceLevel(wanted);
    CountInterfaceLevelChange();
    WriteInfoLog(std::string("[UI] interface level: ") + InterfaceLevelName(wanted));
    SaveSessionConfig(playhead);
}
